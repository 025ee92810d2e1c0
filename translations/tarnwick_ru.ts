<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>ConsentTexts</name>
    <message>
        <source>Before you start</source>
        <translation>Прежде чем начать</translation>
    </message>
    <message>
        <source>Tarnwick checks public profile pages for the handles you enter. It does not sign in, bypass a block, or collect private data.</source>
        <translation>Tarnwick проверяет общедоступные страницы профилей для введённых вами имён пользователей. Он не входит в учётные записи, не обходит блокировки и не собирает личные данные.</translation>
    </message>
    <message>
        <source>Search only handles you own or have permission to investigate.</source>
        <translation>Ищите только свои имена пользователей или те, проверять которые вам разрешено.</translation>
    </message>
    <message>
        <source>A missing match is a signal, not proof that an account does not exist.</source>
        <translation>Если профиль не найден, это лишь признак, а не доказательство того, что учётной записи нет.</translation>
    </message>
    <message>
        <source>Sites that refuse automated checks are marked Blocked, never Not found.</source>
        <translation>Сайты, отклоняющие автоматические проверки, отмечаются как «Заблокировано», а не «Не найдено».</translation>
    </message>
    <message>
        <source>You are responsible for following the law where you are.</source>
        <translation>Вы сами отвечаете за соблюдение законов там, где находитесь.</translation>
    </message>
    <message>
        <source>0%1</source>
        <comment>a numbered point</comment>
        <translation>0%1</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>I understand</source>
        <translation>Понятно</translation>
    </message>
    <message>
        <source>Tarnwick %1</source>
        <translation>Tarnwick %1</translation>
    </message>
</context>
<context>
    <name>DialogTexts</name>
    <message>
        <source>Tarnwick</source>
        <translation>Tarnwick</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Some entries were skipped</source>
        <translation>Некоторые записи пропущены</translation>
    </message>
    <message>
        <source>Use letters, numbers, dots, dashes or underscores, up to 64 characters: %1</source>
        <translation>Допустимы буквы, цифры, точки, дефисы и подчёркивания, не длиннее 64 символов: %1</translation>
    </message>
    <message>
        <source>Nothing was added: the handle field takes at most %1 characters, and this text is longer. Add the list in parts.</source>
        <translation>Ничего не добавлено: текст длиннее, чем вмещает поле имени пользователя (наибольшая длина: %1). Добавьте список по частям.</translation>
    </message>
    <message>
        <source>%1, and %2 more</source>
        <extracomment>%1 is the list of the entries named, %2 how many others were skipped too.</extracomment>
        <translation>%1 и ещё %2</translation>
    </message>
</context>
<context>
    <name>ImportTexts</name>
    <message>
        <source>Import handles…</source>
        <translation>Импорт имён пользователей…</translation>
    </message>
    <message>
        <source>Import handles</source>
        <translation>Импорт имён пользователей</translation>
    </message>
    <message>
        <source>Text files (*.txt *.csv *.list);;All files (*)</source>
        <translation>Текстовые файлы (*.txt *.csv *.list);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>Не удалось прочитать %1: %2</translation>
    </message>
    <message>
        <source>%1 is larger than 10 MB, too large for a list of handles.</source>
        <translation>Файл %1 больше 10 МБ — слишком велик для списка имён пользователей.</translation>
    </message>
    <message>
        <source>%1 is not a UTF-8 text file.</source>
        <translation>Файл %1 не является текстом в кодировке UTF-8.</translation>
    </message>
    <message>
        <source>%1 holds no valid handle.</source>
        <translation>В файле %1 нет ни одного допустимого имени пользователя.</translation>
    </message>
    <message>
        <source>%1 (line %2)</source>
        <translation>%1 (строка %2)</translation>
    </message>
    <message>
        <source>%1 is not a regular file: only a text file&apos;s handles can be imported.</source>
        <translation>%1 — не обычный файл: имена пользователей импортируются только из текстового файла.</translation>
    </message>
</context>
<context>
    <name>NetworkTexts</name>
    <message>
        <source>Network</source>
        <translation>Сеть</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>Use the system&apos;s proxy settings</source>
        <translation>Системные настройки прокси</translation>
    </message>
    <message>
        <source>http_proxy, https_proxy, all_proxy and no_proxy as Tarnwick was started with.</source>
        <translation>http_proxy, https_proxy, all_proxy и no_proxy — как при запуске Tarnwick.</translation>
    </message>
    <message>
        <source>Direct connection</source>
        <translation>Прямое подключение</translation>
    </message>
    <message>
        <source>No proxy, whatever the system names.</source>
        <translation>Без прокси, что бы ни было указано в системе.</translation>
    </message>
    <message>
        <source>Manual proxy</source>
        <translation>Прокси вручную</translation>
    </message>
    <message>
        <source>An HTTP, HTTPS, SOCKS4 or SOCKS5 proxy at the address below.</source>
        <translation>Прокси HTTP, HTTPS, SOCKS4 или SOCKS5 по адресу ниже.</translation>
    </message>
    <message>
        <source>Tor</source>
        <translation>Tor</translation>
    </message>
    <message>
        <source>socks5h://127.0.0.1:9050. Tor must be running on this computer; it also resolves the site names, so no name lookup leaves the machine.</source>
        <translation>socks5h://127.0.0.1:9050. Tor должен быть запущен на этом компьютере; имена сайтов он тоже разрешает сам, так что DNS-запросы не покидают компьютер.</translation>
    </message>
    <message>
        <source>Proxy address</source>
        <translation>Адрес прокси</translation>
    </message>
    <message>
        <source>socks5h://user@host:1080</source>
        <translation>socks5h://user@host:1080</translation>
    </message>
    <message>
        <source>Type the proxy&apos;s address.</source>
        <translation>Введите адрес прокси.</translation>
    </message>
    <message>
        <source>The address needs a scheme, as in socks5h://127.0.0.1:9050.</source>
        <translation>В адресе нужна схема, например socks5h://127.0.0.1:9050.</translation>
    </message>
    <message>
        <source>The scheme must be http, https, socks4, socks4a, socks5 or socks5h.</source>
        <translation>Схема должна быть http, https, socks4, socks4a, socks5 или socks5h.</translation>
    </message>
    <message>
        <source>The address has no host.</source>
        <translation>В адресе нет имени узла.</translation>
    </message>
    <message>
        <source>The address needs a port from 1 to 65535.</source>
        <translation>В адресе нужен порт от 1 до 65535.</translation>
    </message>
    <message>
        <source>A proxy address ends after the port.</source>
        <translation>После порта в адресе прокси ничего быть не должно.</translation>
    </message>
    <message>
        <source>Proxy password</source>
        <translation>Пароль прокси</translation>
    </message>
    <message>
        <source>Only if the proxy asks for one</source>
        <translation>Только если прокси его требует</translation>
    </message>
    <message>
        <source>A password is sent only with a user name: write it as user@host in the address.</source>
        <translation>Пароль передаётся только вместе с именем: укажите его в адресе в виде user@host.</translation>
    </message>
    <message>
        <source>The password is kept in the desktop&apos;s keyring, never in the settings file.</source>
        <translation>Пароль хранится в связке ключей рабочего стола и никогда — в файле настроек.</translation>
    </message>
    <message>
        <source>No keyring answered: the password is kept only until Tarnwick quits.</source>
        <translation>Связка ключей не отвечает: пароль хранится только до закрытия Tarnwick.</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Проверка…</translation>
    </message>
    <message>
        <source>The proxy works: %1 answered through it.</source>
        <translation>Прокси работает: %1 ответил через него.</translation>
    </message>
    <message>
        <source>No proxy is in use: requests go straight to the sites.</source>
        <translation>Прокси не используется: запросы идут напрямую к сайтам.</translation>
    </message>
    <message>
        <source>Checking the proxy…</source>
        <translation>Проверка прокси…</translation>
    </message>
    <message>
        <source>its host name could not be resolved</source>
        <translation>не удалось разрешить имя его узла</translation>
    </message>
    <message>
        <source>it refused the connection or cannot be reached</source>
        <translation>он отклонил подключение или недоступен</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>нет ответа в течение %1 с</translation>
    </message>
    <message>
        <source>it closed the connection without an answer</source>
        <translation>он закрыл подключение, не ответив</translation>
    </message>
    <message>
        <source>it asks for a user name and password</source>
        <translation>он требует имя и пароль</translation>
    </message>
    <message>
        <source>it rejected the user name or password</source>
        <translation>он отклонил имя или пароль</translation>
    </message>
    <message>
        <source>could not use the proxy %1: %2</source>
        <translation>не удалось использовать прокси %1: %2</translation>
    </message>
    <message>
        <source>Write @ in the user name or password as %40, / as %2F, ? as %3F, # as %23 and a space as %20.</source>
        <translation>Запишите в имени пользователя или пароле @ как %40, / как %2F, ? как %3F, # как %23, а пробел как %20.</translation>
    </message>
</context>
<context>
    <name>PaneTexts</name>
    <message>
        <source>Check details</source>
        <translation>Сведения о проверке</translation>
    </message>
    <message>
        <source>Select a row to see the request result, the profile link and a plain explanation.</source>
        <translation>Выберите строку, чтобы увидеть результат запроса, ссылку на профиль и понятное объяснение.</translation>
    </message>
    <message>
        <source>@%1</source>
        <translation>@%1</translation>
    </message>
    <message>
        <source>Open profile</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Copied to the clipboard.</source>
        <translation>Скопировано в буфер обмена.</translation>
    </message>
    <message>
        <source>REQUEST</source>
        <translation>ЗАПРОС</translation>
    </message>
    <message>
        <source>MANUAL CHECK</source>
        <translation>РУЧНАЯ ПРОВЕРКА</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>Добавлено</translation>
    </message>
    <message>
        <source>HTTP status</source>
        <translation>Статус HTTP</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Проверено</translation>
    </message>
    <message>
        <source>Handle</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Detection</source>
        <translation>Основание</translation>
    </message>
    <message>
        <source>Profile URL</source>
        <translation>Адрес профиля</translation>
    </message>
    <message>
        <source>%1.%2 s</source>
        <translation>%1,%2 с</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>MMM d, yyyy HH:mm:ss</source>
        <translation>d MMM yyyy, HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>RailTexts</name>
    <message>
        <source>BATCH</source>
        <translation>СПИСОК</translation>
    </message>
    <message>
        <source>HISTORY</source>
        <translation>ИСТОРИЯ</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Remove from batch</source>
        <translation>Убрать из списка</translation>
    </message>
    <message>
        <source>Queued</source>
        <translation>В очереди</translation>
    </message>
    <message>
        <source>%1 / %2 sites</source>
        <translation>Проверено %1 из %2</translation>
    </message>
    <message>
        <source>%1 found</source>
        <translation>Найдено: %1</translation>
    </message>
    <message>
        <source>Stopped · %1 found</source>
        <translation>Прервано · найдено: %1</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>No handles in the batch.</source>
        <translation>Список пуст.</translation>
    </message>
    <message>
        <source>Add one above.</source>
        <translation>Добавьте имя пользователя вверху.</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Прервано</translation>
    </message>
    <message>
        <source>MMM d, yyyy</source>
        <translation>dd.MM.yyyy</translation>
    </message>
    <message>
        <source>%1 · %2 · %3</source>
        <translation>%1 · %2 · %3</translation>
    </message>
    <message>
        <source>Already in the batch</source>
        <translation>Уже в списке</translation>
    </message>
    <message>
        <source>Add to batch</source>
        <translation>Добавить в список</translation>
    </message>
    <message>
        <source>Remove from history</source>
        <translation>Удалить из истории</translation>
    </message>
    <message>
        <source>No checks yet.</source>
        <translation>Проверок ещё не было.</translation>
    </message>
    <message>
        <source>Checked handles appear here for a quick re-check.</source>
        <translation>Здесь появятся проверенные имена пользователей — их можно быстро проверить снова.</translation>
    </message>
    <message>
        <source>SCAN SCOPE</source>
        <translation>ОХВАТ ПРОВЕРКИ</translation>
    </message>
    <message>
        <source>Core · %1</source>
        <translation>Основные · %1</translation>
    </message>
    <message>
        <source>All sites · %1</source>
        <translation>Все · %1</translation>
    </message>
    <message>
        <source>Scan batch</source>
        <translation>Проверить список</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Scan progress</source>
        <translation>Ход проверки</translation>
    </message>
</context>
<context>
    <name>Regions</name>
    <message>
        <source>United Arab Emirates</source>
        <translation>Объединённые Арабские Эмираты</translation>
    </message>
    <message>
        <source>Armenia</source>
        <translation>Армения</translation>
    </message>
    <message>
        <source>Argentina</source>
        <translation>Аргентина</translation>
    </message>
    <message>
        <source>Austria</source>
        <translation>Австрия</translation>
    </message>
    <message>
        <source>Australia</source>
        <translation>Австралия</translation>
    </message>
    <message>
        <source>Azerbaijan</source>
        <translation>Азербайджан</translation>
    </message>
    <message>
        <source>Bangladesh</source>
        <translation>Бангладеш</translation>
    </message>
    <message>
        <source>Belgium</source>
        <translation>Бельгия</translation>
    </message>
    <message>
        <source>Bulgaria</source>
        <translation>Болгария</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Бразилия</translation>
    </message>
    <message>
        <source>Belarus</source>
        <translation>Беларусь</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>Канада</translation>
    </message>
    <message>
        <source>Switzerland</source>
        <translation>Швейцария</translation>
    </message>
    <message>
        <source>Chile</source>
        <translation>Чили</translation>
    </message>
    <message>
        <source>China</source>
        <translation>Китай</translation>
    </message>
    <message>
        <source>Colombia</source>
        <translation>Колумбия</translation>
    </message>
    <message>
        <source>Costa Rica</source>
        <translation>Коста-Рика</translation>
    </message>
    <message>
        <source>Czechia</source>
        <translation>Чехия</translation>
    </message>
    <message>
        <source>Germany</source>
        <translation>Германия</translation>
    </message>
    <message>
        <source>Denmark</source>
        <translation>Дания</translation>
    </message>
    <message>
        <source>Algeria</source>
        <translation>Алжир</translation>
    </message>
    <message>
        <source>Estonia</source>
        <translation>Эстония</translation>
    </message>
    <message>
        <source>Egypt</source>
        <translation>Египет</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>Испания</translation>
    </message>
    <message>
        <source>Finland</source>
        <translation>Финляндия</translation>
    </message>
    <message>
        <source>France</source>
        <translation>Франция</translation>
    </message>
    <message>
        <source>United Kingdom</source>
        <translation>Великобритания</translation>
    </message>
    <message>
        <source>Greece</source>
        <translation>Греция</translation>
    </message>
    <message>
        <source>Hong Kong</source>
        <translation>Гонконг</translation>
    </message>
    <message>
        <source>Croatia</source>
        <translation>Хорватия</translation>
    </message>
    <message>
        <source>Hungary</source>
        <translation>Венгрия</translation>
    </message>
    <message>
        <source>Indonesia</source>
        <translation>Индонезия</translation>
    </message>
    <message>
        <source>Ireland</source>
        <translation>Ирландия</translation>
    </message>
    <message>
        <source>Israel</source>
        <translation>Израиль</translation>
    </message>
    <message>
        <source>India</source>
        <translation>Индия</translation>
    </message>
    <message>
        <source>Iran</source>
        <translation>Иран</translation>
    </message>
    <message>
        <source>Italy</source>
        <translation>Италия</translation>
    </message>
    <message>
        <source>Japan</source>
        <translation>Япония</translation>
    </message>
    <message>
        <source>Kyrgyzstan</source>
        <translation>Киргизия</translation>
    </message>
    <message>
        <source>South Korea</source>
        <translation>Южная Корея</translation>
    </message>
    <message>
        <source>Kazakhstan</source>
        <translation>Казахстан</translation>
    </message>
    <message>
        <source>Sri Lanka</source>
        <translation>Шри-Ланка</translation>
    </message>
    <message>
        <source>Latvia</source>
        <translation>Латвия</translation>
    </message>
    <message>
        <source>Morocco</source>
        <translation>Марокко</translation>
    </message>
    <message>
        <source>Moldova</source>
        <translation>Молдова</translation>
    </message>
    <message>
        <source>Mexico</source>
        <translation>Мексика</translation>
    </message>
    <message>
        <source>Malaysia</source>
        <translation>Малайзия</translation>
    </message>
    <message>
        <source>Nigeria</source>
        <translation>Нигерия</translation>
    </message>
    <message>
        <source>Netherlands</source>
        <translation>Нидерланды</translation>
    </message>
    <message>
        <source>Norway</source>
        <translation>Норвегия</translation>
    </message>
    <message>
        <source>New Zealand</source>
        <translation>Новая Зеландия</translation>
    </message>
    <message>
        <source>Philippines</source>
        <translation>Филиппины</translation>
    </message>
    <message>
        <source>Pakistan</source>
        <translation>Пакистан</translation>
    </message>
    <message>
        <source>Poland</source>
        <translation>Польша</translation>
    </message>
    <message>
        <source>Portugal</source>
        <translation>Португалия</translation>
    </message>
    <message>
        <source>Romania</source>
        <translation>Румыния</translation>
    </message>
    <message>
        <source>Serbia</source>
        <translation>Сербия</translation>
    </message>
    <message>
        <source>Russia</source>
        <translation>Россия</translation>
    </message>
    <message>
        <source>Saudi Arabia</source>
        <translation>Саудовская Аравия</translation>
    </message>
    <message>
        <source>Sweden</source>
        <translation>Швеция</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>Сингапур</translation>
    </message>
    <message>
        <source>Thailand</source>
        <translation>Таиланд</translation>
    </message>
    <message>
        <source>Tunisia</source>
        <translation>Тунис</translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation>Турция</translation>
    </message>
    <message>
        <source>Taiwan</source>
        <translation>Тайвань</translation>
    </message>
    <message>
        <source>Tanzania</source>
        <translation>Танзания</translation>
    </message>
    <message>
        <source>Ukraine</source>
        <translation>Украина</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>США</translation>
    </message>
    <message>
        <source>Uzbekistan</source>
        <translation>Узбекистан</translation>
    </message>
    <message>
        <source>Venezuela</source>
        <translation>Венесуэла</translation>
    </message>
    <message>
        <source>Vietnam</source>
        <translation>Вьетнам</translation>
    </message>
    <message>
        <source>South Africa</source>
        <translation>ЮАР</translation>
    </message>
</context>
<context>
    <name>ReportNotes</name>
    <message numerus="yes">
        <source>%n line(s) that are not results were skipped</source>
        <translation>
            <numerusform>пропущена %n строка, не являющаяся результатом</numerusform>
            <numerusform>пропущены %n строки, не являющиеся результатами</numerusform>
            <numerusform>пропущено %n строк, не являющихся результатами</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n summary line(s) with no results before them were skipped</source>
        <translation>
            <numerusform>пропущена %n итоговая строка без результатов перед ней</numerusform>
            <numerusform>пропущены %n итоговые строки без результатов перед ними</numerusform>
            <numerusform>пропущено %n итоговых строк без результатов перед ними</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n result(s) of sites not in the catalogue are reported as their lines give them</source>
        <translation>
            <numerusform>%n результат сайта вне каталога взят из его строки как есть</numerusform>
            <numerusform>%n результата сайтов вне каталога взяты из их строк как есть</numerusform>
            <numerusform>%n результатов сайтов вне каталога взяты из их строк как есть</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>skipped the results of %n invalid handle(s): %1</source>
        <translation>
            <numerusform>пропущены результаты недопустимых имён (%n имя): %1</numerusform>
            <numerusform>пропущены результаты недопустимых имён (%n имени): %1</numerusform>
            <numerusform>пропущены результаты недопустимых имён (%n имён): %1</numerusform>
        </translation>
    </message>
    <message>
        <source>, and %1 more</source>
        <translation>, и ещё %1</translation>
    </message>
    <message numerus="yes">
        <source>@%1&apos;s run is missing %n result(s) that its summary counts; it is reported as it is</source>
        <translation>
            <numerusform>в прогоне @%1 недостаёт результатов, учтённых в его итоге (%n результат); он включён в отчёт как есть</numerusform>
            <numerusform>в прогоне @%1 недостаёт результатов, учтённых в его итоге (%n результата); он включён в отчёт как есть</numerusform>
            <numerusform>в прогоне @%1 недостаёт результатов, учтённых в его итоге (%n результатов); он включён в отчёт как есть</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReportTexts</name>
    <message>
        <source>Public profiles only. A missing result does not prove an account does not exist, and a blocked check means the site refused an automated request. Use Tarnwick only for handles you own or are authorised to investigate.</source>
        <translation>Только общедоступные профили. Отсутствие результата не доказывает, что учётной записи нет, а «Заблокировано» означает, что сайт отклонил автоматический запрос. Используйте Tarnwick только для своих имён пользователей или тех, проверять которые вам разрешено.</translation>
    </message>
    <message>
        <source>Found on %1 of %2 checkable sites, across %3 categories. %4 blocked, %5 inconclusive.</source>
        <translation type="vanished">Найдено на сайтах: %1 из %2 проверяемых; категорий: %3. Заблокировано: %4, без ясного ответа: %5.</translation>
    </message>
    <message>
        <source> %1 need a manual check.</source>
        <translation type="vanished"> Требуют ручной проверки: %1.</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>JSON</source>
        <translation>JSON</translation>
    </message>
    <message>
        <source>HTML report</source>
        <translation>Отчёт HTML</translation>
    </message>
    <message>
        <source>en</source>
        <translation>ru</translation>
    </message>
    <message>
        <source>Tarnwick report</source>
        <translation>Отчёт Tarnwick</translation>
    </message>
    <message>
        <source>Report generated</source>
        <translation>Отчёт составлен</translation>
    </message>
    <message>
        <source>%1 sites</source>
        <translation type="vanished">Сайтов: %1</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Сайт</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Категория</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Excel workbook</source>
        <translation>Книга Excel</translation>
    </message>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>Found on %1 of %2, across %3. %4 blocked, %5 inconclusive.</source>
        <translation>Найдено на сайтах: %1 — всего %2, %3. Заблокировано: %4, без ясного ответа: %5.</translation>
    </message>
    <message numerus="yes">
        <source>%n site(s)</source>
        <translation>
            <numerusform>%n сайт</numerusform>
            <numerusform>%n сайта</numerusform>
            <numerusform>%n сайтов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n checkable site(s)</source>
        <translation>
            <numerusform>%n проверяемый сайт</numerusform>
            <numerusform>%n проверяемых сайта</numerusform>
            <numerusform>%n проверяемых сайтов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n category(ies)</source>
        <translation>
            <numerusform>%n категория</numerusform>
            <numerusform>%n категории</numerusform>
            <numerusform>%n категорий</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n need(s) a manual check.</source>
        <translation>
            <numerusform> Ручной проверки требует %n сайт.</numerusform>
            <numerusform> Ручной проверки требуют %n сайта.</numerusform>
            <numerusform> Ручной проверки требуют %n сайтов.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SettingsTexts</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>LANGUAGE</source>
        <translation>ЯЗЫК</translation>
    </message>
    <message>
        <source>Follow the system</source>
        <translation>Как в системе</translation>
    </message>
    <message>
        <source>UPDATES</source>
        <translation>ОБНОВЛЕНИЯ</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Проверять обновления автоматически</translation>
    </message>
    <message>
        <source>Tarnwick&apos;s built-in updater checks its update feed quietly in the background, at most once a day.</source>
        <translation>Встроенный модуль обновления Tarnwick незаметно проверяет наличие обновлений в фоне, не чаще раза в день.</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>Проверить сейчас</translation>
    </message>
    <message>
        <source>The update window opened.</source>
        <translation>Окно обновления открыто.</translation>
    </message>
    <message>
        <source>This build has no updater.</source>
        <translation>В этой сборке нет модуля обновления.</translation>
    </message>
    <message>
        <source>The update check could not start.</source>
        <translation>Не удалось начать проверку обновлений.</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Сборка</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Политика конфиденциальности</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Обратная связь</translation>
    </message>
    <message>
        <source>Tarnwick</source>
        <translation>Tarnwick</translation>
    </message>
    <message>
        <source>DATA SOURCES</source>
        <translation>ИСТОЧНИКИ ДАННЫХ</translation>
    </message>
    <message>
        <source>%1 public sites from the %2 catalogue, licensed %3.</source>
        <translation>Общедоступных сайтов: %1, из каталога %2 (лицензия %3).</translation>
    </message>
    <message>
        <source>Catalogue generated %1.</source>
        <translation>Каталог составлен %1.</translation>
    </message>
    <message>
        <source>Manual and not included</source>
        <translation>Вручную и не включённые</translation>
    </message>
    <message>
        <source>Some platforms cannot be checked automatically. When a public profile page exists, it appears in every result as a manual row with a link; platforms with no public profile page are left out.</source>
        <translation>Некоторые платформы нельзя проверить автоматически. Если у платформы есть общедоступная страница профиля, она появляется в каждом результате строкой для ручной проверки со ссылкой; платформы без общедоступных страниц профилей не включены.</translation>
    </message>
    <message>
        <source>%1  [Manual]  </source>
        <translation>%1  [Вручную]  </translation>
    </message>
    <message>
        <source>%1  </source>
        <translation>%1  </translation>
    </message>
    <message>
        <source>Profile checks go directly from your computer to each site. Nothing about your searches is uploaded.</source>
        <translation>Проверки профилей идут напрямую с вашего компьютера на каждый сайт. Никакие сведения о ваших поисках никуда не отправляются.</translation>
    </message>
    <message>
        <source>Tarnwick is an independent tool. It is not affiliated with, endorsed by, or sponsored by any of the sites it checks.</source>
        <translation>Tarnwick — независимая программа. Она не связана ни с одним из проверяемых сайтов, не одобрена и не спонсируется ими.</translation>
    </message>
    <message>
        <source>%1 public sites from these public site lists, each under its own licence:</source>
        <translation>Общедоступных сайтов: %1, из этих открытых списков сайтов, у каждого своя лицензия:</translation>
    </message>
</context>
<context>
    <name>ShellTexts</name>
    <message>
        <source>Tarnwick</source>
        <translation>Tarnwick</translation>
    </message>
    <message>
        <source>TARNWICK</source>
        <translation>TARNWICK</translation>
    </message>
    <message>
        <source>PUBLIC HANDLE INDEX</source>
        <translation>ПОИСК ПУБЛИЧНЫХ ПРОФИЛЕЙ</translation>
    </message>
    <message>
        <source>@</source>
        <translation>@</translation>
    </message>
    <message>
        <source>Add a handle, or paste a list separated by commas</source>
        <translation>Добавьте имя пользователя или вставьте список через запятую</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message numerus="yes">
        <source>%n site(s) · %1 core</source>
        <translation>
            <numerusform>%n сайт · основных: %1</numerusform>
            <numerusform>%n сайта · основных: %1</numerusform>
            <numerusform>%n сайтов · основных: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>@%1</source>
        <translation>@%1</translation>
    </message>
    <message>
        <source>All handles</source>
        <translation>Все имена пользователей</translation>
    </message>
    <message>
        <source>%1 found</source>
        <translation>Найдено: %1</translation>
    </message>
    <message>
        <source>Nothing checked yet.</source>
        <translation>Проверок ещё не было.</translation>
    </message>
    <message>
        <source>Found on %2 of %1 checkable sites · %3 categories</source>
        <translation>Найдено на сайтах: %2 из %1 · категорий: %3</translation>
    </message>
    <message>
        <source>No profile found on %1 checkable sites.</source>
        <translation>Ни на одном из проверенных сайтов (%1) профиль не найден.</translation>
    </message>
    <message numerus="yes">
        <source>%n platform(s) need a manual check.</source>
        <translation>
            <numerusform>%n платформу нужно проверить вручную.</numerusform>
            <numerusform>%n платформы нужно проверить вручную.</numerusform>
            <numerusform>%n платформ нужно проверить вручную.</numerusform>
        </translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Found</source>
        <translation>Найдено</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найдено</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Проблемы</translation>
    </message>
    <message>
        <source>Core</source>
        <translation>Основные</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a segment&apos;s label and its count</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Filter sites</source>
        <translation>Фильтр сайтов</translation>
    </message>
    <message>
        <source>All categories</source>
        <translation>Все категории</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <comment>the handle being scanned and its progress</comment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>%1 Issues</source>
        <translation>Проблемы: %1</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Сохранено в %1</translation>
    </message>
    <message>
        <source>Could not save the file: %1</source>
        <translation>Не удалось сохранить файл: %1</translation>
    </message>
    <message>
        <source>The history and settings cannot be saved to %1 (%2). Tarnwick keeps working; what changes now is kept only until it closes.</source>
        <translation>Историю и настройки не удаётся сохранить в %1 (%2). Tarnwick продолжает работать, но изменения сохранятся только до его закрытия.</translation>
    </message>
    <message>
        <source>The history and settings are not kept: this account has no home folder. Tarnwick keeps working; what changes now is kept only until it closes.</source>
        <translation>История и настройки не сохраняются: у этой учётной записи нет домашней папки. Tarnwick продолжает работать, но изменения сохранятся только до его закрытия.</translation>
    </message>
    <message>
        <source>Where does this handle appear?</source>
        <translation>Где встречается это имя?</translation>
    </message>
    <message>
        <source>Paste a handle above and start a scan. Tarnwick asks public profile pages, a few at a time, without signing in.</source>
        <translation>Вставьте имя пользователя вверху и начните проверку. Tarnwick запрашивает общедоступные страницы профилей по несколько сразу, не входя в учётные записи.</translation>
    </message>
    <message>
        <source>%1 / %2 sites</source>
        <translation>Проверено %1 из %2</translation>
    </message>
    <message>
        <source>No rows match these filters.</source>
        <translation>Нет строк, подходящих под эти фильтры.</translation>
    </message>
</context>
<context>
    <name>SiteHealth</name>
    <message>
        <source>Healthy</source>
        <translation>В порядке</translation>
    </message>
    <message>
        <source>Rule broken</source>
        <translation>Правило не работает</translation>
    </message>
    <message>
        <source>False positive</source>
        <translation>Ложное срабатывание</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Заблокировано</translation>
    </message>
    <message>
        <source>Check failed</source>
        <translation>Проверка не удалась</translation>
    </message>
    <message>
        <source>Unchecked</source>
        <translation>Не проверено</translation>
    </message>
</context>
<context>
    <name>SitesTexts</name>
    <message>
        <source>Sites</source>
        <translation>Сайты</translation>
    </message>
    <message>
        <source>SITE CHECKS</source>
        <translation>ПРОВЕРКА САЙТОВ</translation>
    </message>
    <message>
        <source>A check asks each site for a handle known to have a profile there and for a made-up one, straight from this computer. Where a site&apos;s rule gets either wrong, its answers of that kind show as Unclear in scans for the next 30 days.</source>
        <translation>Проверка запрашивает у каждого сайта имя пользователя, профиль которого там заведомо есть, и выдуманное имя — напрямую с этого компьютера. Если правило сайта ошибается в одном из случаев, такие его ответы в течение следующих 30 дней показываются в проверках как «Неясно».</translation>
    </message>
    <message>
        <source>The sites have not been checked on this computer yet.</source>
        <translation>На этом компьютере сайты ещё не проверялись.</translation>
    </message>
    <message>
        <source>Last checked %1</source>
        <translation>Последняя проверка: %1</translation>
    </message>
    <message>
        <source>Check all sites</source>
        <translation>Проверить все сайты</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>%1 of %2 requests</source>
        <translation>Запросов: %1 из %2</translation>
    </message>
    <message>
        <source>A scan is running. The check can start when it ends.</source>
        <translation>Идёт проверка имён пользователей. Проверку сайтов можно начать, когда она закончится.</translation>
    </message>
    <message>
        <source>NEEDS ATTENTION</source>
        <translation>ТРЕБУЮТ ВНИМАНИЯ</translation>
    </message>
    <message>
        <source>Every site that could be checked passed.</source>
        <translation>Все сайты, которые удалось проверить, прошли проверку.</translation>
    </message>
    <message>
        <source>The check&apos;s outcome could not be saved: %1</source>
        <translation>Не удалось сохранить итоги проверки: %1</translation>
    </message>
    <message>
        <source>Known profile @%1: %2</source>
        <translation>Известный профиль @%1: %2</translation>
    </message>
    <message>
        <source>Made-up handle @%1: %2</source>
        <translation>Выдуманное имя @%1: %2</translation>
    </message>
    <message>
        <source>No known profile to check with.</source>
        <translation>Нет известного профиля для проверки.</translation>
    </message>
    <message>
        <source>No made-up handle fits this site&apos;s username rule.</source>
        <translation>Ни одно выдуманное имя не подходит под правило имён пользователей этого сайта.</translation>
    </message>
    <message>
        <source>no result</source>
        <translation>нет результата</translation>
    </message>
    <message>
        <source>Site check</source>
        <translation>Проверка сайта</translation>
    </message>
    <message>
        <source>MMM d, yyyy</source>
        <translation>d MMM yyyy</translation>
    </message>
    <message>
        <source>This site&apos;s rule failed its self-check on %1: it reported a profile for a handle that does not exist.</source>
        <translation>Правило этого сайта не прошло самопроверку %1: оно сообщило о профиле для несуществующего имени пользователя.</translation>
    </message>
    <message>
        <source>This site&apos;s rule failed its self-check on %1: it did not find a profile that is known to exist.</source>
        <translation>Правило этого сайта не прошло самопроверку %1: оно не нашло профиль, который заведомо существует.</translation>
    </message>
    <message>
        <source>That check is more than 30 days old, so it no longer changes results.</source>
        <translation>Этой проверке больше 30 дней, поэтому на результаты она больше не влияет.</translation>
    </message>
    <message>
        <source>Regions</source>
        <translation>Регионы</translation>
    </message>
    <message>
        <source>A scan of all sites covers the sites used everywhere and the sites of the regions switched on here. Until you choose, the region of your system&apos;s locale is on.</source>
        <translation>Проверка всех сайтов охватывает сайты, которыми пользуются повсюду, и сайты включённых здесь регионов. Пока вы не выбрали сами, включён регион языковых настроек системы.</translation>
    </message>
    <message>
        <source>The catalogue has no regional sites.</source>
        <translation>В каталоге нет региональных сайтов.</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n site(s)</source>
        <translation>
            <numerusform>%1, %n сайт</numerusform>
            <numerusform>%1, %n сайта</numerusform>
            <numerusform>%1, %n сайтов</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TableTexts</name>
    <message>
        <source>Open profile</source>
        <translation>Открыть профиль</translation>
    </message>
    <message>
        <source>@%1</source>
        <translation>@%1</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Результаты</translation>
    </message>
    <message>
        <source>Handle</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Сайт</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Раздел</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
</context>
<context>
    <name>UpdateTexts</name>
    <message>
        <source>A new version of Tarnwick is available</source>
        <translation>Доступна новая версия Tarnwick</translation>
    </message>
    <message>
        <source>Tarnwick %1 (build %2) is available; you have %3.</source>
        <translation>Доступен Tarnwick %1 (сборка %2); у вас установлена версия %3.</translation>
    </message>
    <message>
        <source>Download it from %1.</source>
        <translation>Скачать её можно по адресу %1.</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>Установлена последняя версия</translation>
    </message>
    <message>
        <source>Tarnwick %1 is the newest version available.</source>
        <translation>Tarnwick %1 — самая новая из доступных версий.</translation>
    </message>
    <message>
        <source>Update check failed</source>
        <translation>Не удалось проверить обновления</translation>
    </message>
    <message>
        <source>Tarnwick could not check for updates: %1.</source>
        <translation>Tarnwick не удалось проверить обновления: %1.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>Verdicts</name>
    <message>
        <source>Found</source>
        <translation>Найдено</translation>
    </message>
    <message>
        <source>A public profile with this handle exists.</source>
        <translation>Общедоступный профиль с этим именем пользователя существует.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найдено</translation>
    </message>
    <message>
        <source>No public profile with this handle was found.</source>
        <translation>Общедоступный профиль с этим именем пользователя не найден.</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>Заблокировано</translation>
    </message>
    <message>
        <source>The site refused the automated check. The handle may still exist.</source>
        <translation>Сайт отклонил автоматическую проверку. Такое имя пользователя там всё же может быть.</translation>
    </message>
    <message>
        <source>Unclear</source>
        <translation>Неясно</translation>
    </message>
    <message>
        <source>The response did not say whether the profile exists.</source>
        <translation>По ответу нельзя понять, есть ли такой профиль.</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Пропущено</translation>
    </message>
    <message>
        <source>This handle cannot exist on this site.</source>
        <translation>На этом сайте такого имени пользователя быть не может.</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Нет ответа</translation>
    </message>
    <message>
        <source>The check could not reach the site.</source>
        <translation>Проверке не удалось связаться с сайтом.</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>This platform cannot be checked automatically. Open the profile and look for the handle yourself.</source>
        <translation>Эту платформу нельзя проверить автоматически. Откройте профиль и поищите имя пользователя сами.</translation>
    </message>
    <message>
        <source>Manual check</source>
        <translation>Проверить вручную</translation>
    </message>
    <message>
        <source>The site answered with a live profile.</source>
        <translation>Сайт вернул действующий профиль.</translation>
    </message>
    <message>
        <source>The site returned a missing-page status.</source>
        <translation>Сайт вернул статус «страница не найдена».</translation>
    </message>
    <message>
        <source>The site returned its configured &quot;no such user&quot; status.</source>
        <translation>Сайт вернул свой статус «нет такого пользователя».</translation>
    </message>
    <message>
        <source>The page contained the site&apos;s &quot;no such user&quot; message.</source>
        <translation>На странице было сообщение сайта «нет такого пользователя».</translation>
    </message>
    <message>
        <source>The site redirected to a profile instead of its error page.</source>
        <translation>Сайт перенаправил на профиль, а не на свою страницу ошибки.</translation>
    </message>
    <message>
        <source>The site redirected to its error page.</source>
        <translation>Сайт перенаправил на свою страницу ошибки.</translation>
    </message>
    <message>
        <source>The site returned a server error.</source>
        <translation>Сайт вернул ошибку сервера.</translation>
    </message>
    <message>
        <source>The request could not reach the site.</source>
        <translation>Запрос не дошёл до сайта.</translation>
    </message>
    <message>
        <source>The site did not answer in time.</source>
        <translation>Сайт не ответил вовремя.</translation>
    </message>
    <message>
        <source>The handle does not match this site&apos;s username rule.</source>
        <translation>Имя пользователя не подходит под правила этого сайта.</translation>
    </message>
    <message>
        <source>The response did not identify the profile either way.</source>
        <translation>Ответ не позволяет определить, есть ли профиль.</translation>
    </message>
    <message>
        <source>No automated request was sent; this row links to the profile page.</source>
        <translation>Автоматический запрос не отправлялся; строка ведёт на страницу профиля.</translation>
    </message>
    <message>
        <source>This site&apos;s rule failed its latest self-check, so its answer cannot be trusted.</source>
        <translation>Правило этого сайта не прошло последнюю самопроверку, поэтому его ответу нельзя доверять.</translation>
    </message>
    <message>
        <source>The site refused the check or served a browser challenge.</source>
        <translation>Сайт отказал в проверке или показал проверку браузера.</translation>
    </message>
    <message>
        <source>The page showed neither a profile nor the site&apos;s not-found text.</source>
        <translation>На странице нет ни профиля, ни текста сайта о том, что профиль не найден.</translation>
    </message>
    <message>
        <source>The site asked to slow down. Try again later or from another address.</source>
        <translation>Сайт попросил снизить частоту запросов. Повторите позже или с другого адреса.</translation>
    </message>
</context>
</TS>
