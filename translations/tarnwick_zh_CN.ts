<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ConsentTexts</name>
    <message>
        <source>Before you start</source>
        <translation>开始之前</translation>
    </message>
    <message>
        <source>Tarnwick checks public profile pages for the handles you enter. It does not sign in, bypass a block, or collect private data.</source>
        <translation>Tarnwick 只检查你输入的用户名在公开资料页上的存在情况，不会登录、绕过拦截或收集私密数据。</translation>
    </message>
    <message>
        <source>Search only handles you own or have permission to investigate.</source>
        <translation>仅查询你本人拥有、或已获授权调查的用户名。</translation>
    </message>
    <message>
        <source>A missing match is a signal, not proof that an account does not exist.</source>
        <translation>未命中只是信号，不代表账号一定不存在。</translation>
    </message>
    <message>
        <source>Sites that refuse automated checks are marked Blocked, never Not found.</source>
        <translation>拒绝自动检查的站点会标为“被拦截”，绝不会显示为“未找到”。</translation>
    </message>
    <message>
        <source>You are responsible for following the law where you are.</source>
        <translation>请自行遵守你所在地区的法律。</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>I understand</source>
        <translation>我明白</translation>
    </message>
    <message>
        <source>0%1</source>
        <comment>a numbered point</comment>
        <translation>0%1</translation>
    </message>
    <message>
        <source>Tarnwick %1</source>
        <translation>Tarnwick %1</translation>
    </message>
</context>
<context>
    <name>DialogTexts</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Some entries were skipped</source>
        <translation>部分输入已跳过</translation>
    </message>
    <message>
        <source>Nothing was added: the handle field takes at most %1 characters, and this text is longer. Add the list in parts.</source>
        <translation>未添加任何内容：用户名输入框最多容纳 %1 个字符，这段文本超出了上限。请分批添加。</translation>
    </message>
    <message>
        <source>Tarnwick</source>
        <translation>Tarnwick</translation>
    </message>
    <message>
        <source>Use letters, numbers, dots, dashes or underscores, up to 64 characters: %1</source>
        <translation>仅支持字母、数字、点、短横线和下划线，最长 64 个字符：%1</translation>
    </message>
    <message>
        <source>%1, and %2 more</source>
        <extracomment>%1 is the list of the entries named, %2 how many others were skipped too.</extracomment>
        <translation>%1，另有 %2 项</translation>
    </message>
</context>
<context>
    <name>ImportTexts</name>
    <message>
        <source>Import handles…</source>
        <translation>导入用户名…</translation>
    </message>
    <message>
        <source>Import handles</source>
        <translation>导入用户名</translation>
    </message>
    <message>
        <source>Text files (*.txt *.csv *.list);;All files (*)</source>
        <translation>文本文件 (*.txt *.csv *.list);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 is larger than 10 MB, too large for a list of handles.</source>
        <translation>%1 超过 10 MB，作为用户名列表过大。</translation>
    </message>
    <message>
        <source>%1 is not a UTF-8 text file.</source>
        <translation>%1 不是 UTF-8 文本文件。</translation>
    </message>
    <message>
        <source>%1 holds no valid handle.</source>
        <translation>%1 中没有有效的用户名。</translation>
    </message>
    <message>
        <source>%1 (line %2)</source>
        <translation>%1（第 %2 行）</translation>
    </message>
    <message>
        <source>%1 is not a regular file: only a text file&apos;s handles can be imported.</source>
        <translation>%1 不是普通文件：只能从文本文件导入用户名。</translation>
    </message>
</context>
<context>
    <name>NetworkTexts</name>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接方式</translation>
    </message>
    <message>
        <source>Use the system&apos;s proxy settings</source>
        <translation>使用系统代理设置</translation>
    </message>
    <message>
        <source>http_proxy, https_proxy, all_proxy and no_proxy as Tarnwick was started with.</source>
        <translation>按 Tarnwick 启动时的 http_proxy、https_proxy、all_proxy 与 no_proxy 设置。</translation>
    </message>
    <message>
        <source>Direct connection</source>
        <translation>直接连接</translation>
    </message>
    <message>
        <source>No proxy, whatever the system names.</source>
        <translation>不使用代理，无论系统如何设置。</translation>
    </message>
    <message>
        <source>Manual proxy</source>
        <translation>手动代理</translation>
    </message>
    <message>
        <source>An HTTP, HTTPS, SOCKS4 or SOCKS5 proxy at the address below.</source>
        <translation>使用下方地址的 HTTP、HTTPS、SOCKS4 或 SOCKS5 代理。</translation>
    </message>
    <message>
        <source>Tor</source>
        <translation>Tor</translation>
    </message>
    <message>
        <source>socks5h://127.0.0.1:9050. Tor must be running on this computer; it also resolves the site names, so no name lookup leaves the machine.</source>
        <translation>socks5h://127.0.0.1:9050。需要本机正在运行 Tor；站点名称也由 Tor 解析，域名查询不会离开本机。</translation>
    </message>
    <message>
        <source>Proxy address</source>
        <translation>代理地址</translation>
    </message>
    <message>
        <source>socks5h://user@host:1080</source>
        <translation>socks5h://user@host:1080</translation>
    </message>
    <message>
        <source>Type the proxy&apos;s address.</source>
        <translation>请输入代理地址。</translation>
    </message>
    <message>
        <source>The address needs a scheme, as in socks5h://127.0.0.1:9050.</source>
        <translation>地址需要协议前缀，例如 socks5h://127.0.0.1:9050。</translation>
    </message>
    <message>
        <source>The scheme must be http, https, socks4, socks4a, socks5 or socks5h.</source>
        <translation>协议必须是 http、https、socks4、socks4a、socks5 或 socks5h。</translation>
    </message>
    <message>
        <source>The address has no host.</source>
        <translation>地址缺少主机名。</translation>
    </message>
    <message>
        <source>The address needs a port from 1 to 65535.</source>
        <translation>地址需要 1 到 65535 之间的端口号。</translation>
    </message>
    <message>
        <source>A proxy address ends after the port.</source>
        <translation>代理地址在端口号之后不能再有内容。</translation>
    </message>
    <message>
        <source>Proxy password</source>
        <translation>代理密码</translation>
    </message>
    <message>
        <source>Only if the proxy asks for one</source>
        <translation>仅在代理要求时填写</translation>
    </message>
    <message>
        <source>A password is sent only with a user name: write it as user@host in the address.</source>
        <translation>密码只与用户名一起发送：请在地址中写成 user@host。</translation>
    </message>
    <message>
        <source>The password is kept in the desktop&apos;s keyring, never in the settings file.</source>
        <translation>密码保存在桌面密钥环中，不会写入设置文件。</translation>
    </message>
    <message>
        <source>No keyring answered: the password is kept only until Tarnwick quits.</source>
        <translation>没有可用的密钥环：密码只保留到 Tarnwick 退出为止。</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>正在测试…</translation>
    </message>
    <message>
        <source>The proxy works: %1 answered through it.</source>
        <translation>代理可用：%1 已通过它应答。</translation>
    </message>
    <message>
        <source>No proxy is in use: requests go straight to the sites.</source>
        <translation>未使用代理：请求直接发往各站点。</translation>
    </message>
    <message>
        <source>Checking the proxy…</source>
        <translation>正在检查代理…</translation>
    </message>
    <message>
        <source>its host name could not be resolved</source>
        <translation>无法解析它的主机名</translation>
    </message>
    <message>
        <source>it refused the connection or cannot be reached</source>
        <translation>它拒绝了连接或无法访问</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>%1 秒内没有应答</translation>
    </message>
    <message>
        <source>it closed the connection without an answer</source>
        <translation>它未作应答就关闭了连接</translation>
    </message>
    <message>
        <source>it asks for a user name and password</source>
        <translation>它要求提供用户名和密码</translation>
    </message>
    <message>
        <source>it rejected the user name or password</source>
        <translation>它拒绝了所给的用户名或密码</translation>
    </message>
    <message>
        <source>could not use the proxy %1: %2</source>
        <translation>无法使用代理 %1：%2</translation>
    </message>
    <message>
        <source>Write @ in the user name or password as %40, / as %2F, ? as %3F, # as %23 and a space as %20.</source>
        <translation>用户名或密码中的 @ 请写作 %40，/ 写作 %2F，? 写作 %3F，# 写作 %23，空格写作 %20。</translation>
    </message>
</context>
<context>
    <name>PaneTexts</name>
    <message>
        <source>Check details</source>
        <translation>检查详情</translation>
    </message>
    <message>
        <source>Select a row to see the request result, the profile link and a plain explanation.</source>
        <translation>选择一行，查看请求结果、资料链接和直白说明。</translation>
    </message>
    <message>
        <source>Open profile</source>
        <translation>打开资料页</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Copied to the clipboard.</source>
        <translation>已复制到剪贴板。</translation>
    </message>
    <message>
        <source>REQUEST</source>
        <translation>请求</translation>
    </message>
    <message>
        <source>MANUAL CHECK</source>
        <translation>手动检查</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>加入时间</translation>
    </message>
    <message>
        <source>HTTP status</source>
        <translation>HTTP 状态</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>耗时</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>检查时间</translation>
    </message>
    <message>
        <source>Handle</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Detection</source>
        <translation>判定依据</translation>
    </message>
    <message>
        <source>Profile URL</source>
        <translation>资料地址</translation>
    </message>
    <message>
        <source>%1.%2 s</source>
        <translation>%1.%2 秒</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 毫秒</translation>
    </message>
    <message>
        <source>MMM d, yyyy HH:mm:ss</source>
        <translation>yyyy年M月d日 HH:mm:ss</translation>
    </message>
    <message>
        <source>@%1</source>
        <translation>@%1</translation>
    </message>
</context>
<context>
    <name>RailTexts</name>
    <message>
        <source>BATCH</source>
        <translation>批次</translation>
    </message>
    <message>
        <source>HISTORY</source>
        <translation>历史</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Remove from batch</source>
        <translation>从批次移除</translation>
    </message>
    <message>
        <source>Queued</source>
        <translation>排队中</translation>
    </message>
    <message>
        <source>%1 / %2 sites</source>
        <translation>%1 / %2 个站点</translation>
    </message>
    <message>
        <source>%1 found</source>
        <translation>找到 %1 个</translation>
    </message>
    <message>
        <source>Stopped · %1 found</source>
        <translation>已停止 · 找到 %1 个</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>No handles in the batch.</source>
        <translation>批次中还没有用户名。</translation>
    </message>
    <message>
        <source>Add one above.</source>
        <translation>在上方添加。</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>MMM d, yyyy</source>
        <translation>yyyy年M月d日</translation>
    </message>
    <message>
        <source>%1 · %2 · %3</source>
        <translation>%1 · %2 · %3</translation>
    </message>
    <message>
        <source>Already in the batch</source>
        <translation>已在批次中</translation>
    </message>
    <message>
        <source>Add to batch</source>
        <translation>加入批次</translation>
    </message>
    <message>
        <source>Remove from history</source>
        <translation>从历史中移除</translation>
    </message>
    <message>
        <source>No checks yet.</source>
        <translation>还没有检查记录。</translation>
    </message>
    <message>
        <source>Checked handles appear here for a quick re-check.</source>
        <translation>检查过的用户名会留在这里，方便再次加入批次。</translation>
    </message>
    <message>
        <source>SCAN SCOPE</source>
        <translation>扫描范围</translation>
    </message>
    <message>
        <source>Core · %1</source>
        <translation>核心 · %1</translation>
    </message>
    <message>
        <source>All sites · %1</source>
        <translation>全部站点 · %1</translation>
    </message>
    <message>
        <source>Scan batch</source>
        <translation>扫描批次</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Scan progress</source>
        <translation>扫描进度</translation>
    </message>
</context>
<context>
    <name>Regions</name>
    <message>
        <source>United Arab Emirates</source>
        <translation>阿拉伯联合酋长国</translation>
    </message>
    <message>
        <source>Armenia</source>
        <translation>亚美尼亚</translation>
    </message>
    <message>
        <source>Argentina</source>
        <translation>阿根廷</translation>
    </message>
    <message>
        <source>Austria</source>
        <translation>奥地利</translation>
    </message>
    <message>
        <source>Australia</source>
        <translation>澳大利亚</translation>
    </message>
    <message>
        <source>Azerbaijan</source>
        <translation>阿塞拜疆</translation>
    </message>
    <message>
        <source>Bangladesh</source>
        <translation>孟加拉国</translation>
    </message>
    <message>
        <source>Belgium</source>
        <translation>比利时</translation>
    </message>
    <message>
        <source>Bulgaria</source>
        <translation>保加利亚</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>巴西</translation>
    </message>
    <message>
        <source>Belarus</source>
        <translation>白俄罗斯</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>加拿大</translation>
    </message>
    <message>
        <source>Switzerland</source>
        <translation>瑞士</translation>
    </message>
    <message>
        <source>Chile</source>
        <translation>智利</translation>
    </message>
    <message>
        <source>China</source>
        <translation>中国</translation>
    </message>
    <message>
        <source>Colombia</source>
        <translation>哥伦比亚</translation>
    </message>
    <message>
        <source>Costa Rica</source>
        <translation>哥斯达黎加</translation>
    </message>
    <message>
        <source>Czechia</source>
        <translation>捷克</translation>
    </message>
    <message>
        <source>Germany</source>
        <translation>德国</translation>
    </message>
    <message>
        <source>Denmark</source>
        <translation>丹麦</translation>
    </message>
    <message>
        <source>Algeria</source>
        <translation>阿尔及利亚</translation>
    </message>
    <message>
        <source>Estonia</source>
        <translation>爱沙尼亚</translation>
    </message>
    <message>
        <source>Egypt</source>
        <translation>埃及</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>西班牙</translation>
    </message>
    <message>
        <source>Finland</source>
        <translation>芬兰</translation>
    </message>
    <message>
        <source>France</source>
        <translation>法国</translation>
    </message>
    <message>
        <source>United Kingdom</source>
        <translation>英国</translation>
    </message>
    <message>
        <source>Greece</source>
        <translation>希腊</translation>
    </message>
    <message>
        <source>Hong Kong</source>
        <translation>中国香港</translation>
    </message>
    <message>
        <source>Croatia</source>
        <translation>克罗地亚</translation>
    </message>
    <message>
        <source>Hungary</source>
        <translation>匈牙利</translation>
    </message>
    <message>
        <source>Indonesia</source>
        <translation>印度尼西亚</translation>
    </message>
    <message>
        <source>Ireland</source>
        <translation>爱尔兰</translation>
    </message>
    <message>
        <source>Israel</source>
        <translation>以色列</translation>
    </message>
    <message>
        <source>India</source>
        <translation>印度</translation>
    </message>
    <message>
        <source>Iran</source>
        <translation>伊朗</translation>
    </message>
    <message>
        <source>Italy</source>
        <translation>意大利</translation>
    </message>
    <message>
        <source>Japan</source>
        <translation>日本</translation>
    </message>
    <message>
        <source>Kyrgyzstan</source>
        <translation>吉尔吉斯斯坦</translation>
    </message>
    <message>
        <source>South Korea</source>
        <translation>韩国</translation>
    </message>
    <message>
        <source>Kazakhstan</source>
        <translation>哈萨克斯坦</translation>
    </message>
    <message>
        <source>Sri Lanka</source>
        <translation>斯里兰卡</translation>
    </message>
    <message>
        <source>Latvia</source>
        <translation>拉脱维亚</translation>
    </message>
    <message>
        <source>Morocco</source>
        <translation>摩洛哥</translation>
    </message>
    <message>
        <source>Moldova</source>
        <translation>摩尔多瓦</translation>
    </message>
    <message>
        <source>Mexico</source>
        <translation>墨西哥</translation>
    </message>
    <message>
        <source>Malaysia</source>
        <translation>马来西亚</translation>
    </message>
    <message>
        <source>Nigeria</source>
        <translation>尼日利亚</translation>
    </message>
    <message>
        <source>Netherlands</source>
        <translation>荷兰</translation>
    </message>
    <message>
        <source>Norway</source>
        <translation>挪威</translation>
    </message>
    <message>
        <source>New Zealand</source>
        <translation>新西兰</translation>
    </message>
    <message>
        <source>Philippines</source>
        <translation>菲律宾</translation>
    </message>
    <message>
        <source>Pakistan</source>
        <translation>巴基斯坦</translation>
    </message>
    <message>
        <source>Poland</source>
        <translation>波兰</translation>
    </message>
    <message>
        <source>Portugal</source>
        <translation>葡萄牙</translation>
    </message>
    <message>
        <source>Romania</source>
        <translation>罗马尼亚</translation>
    </message>
    <message>
        <source>Serbia</source>
        <translation>塞尔维亚</translation>
    </message>
    <message>
        <source>Russia</source>
        <translation>俄罗斯</translation>
    </message>
    <message>
        <source>Saudi Arabia</source>
        <translation>沙特阿拉伯</translation>
    </message>
    <message>
        <source>Sweden</source>
        <translation>瑞典</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>新加坡</translation>
    </message>
    <message>
        <source>Thailand</source>
        <translation>泰国</translation>
    </message>
    <message>
        <source>Tunisia</source>
        <translation>突尼斯</translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation>土耳其</translation>
    </message>
    <message>
        <source>Taiwan</source>
        <translation>中国台湾</translation>
    </message>
    <message>
        <source>Tanzania</source>
        <translation>坦桑尼亚</translation>
    </message>
    <message>
        <source>Ukraine</source>
        <translation>乌克兰</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>美国</translation>
    </message>
    <message>
        <source>Uzbekistan</source>
        <translation>乌兹别克斯坦</translation>
    </message>
    <message>
        <source>Venezuela</source>
        <translation>委内瑞拉</translation>
    </message>
    <message>
        <source>Vietnam</source>
        <translation>越南</translation>
    </message>
    <message>
        <source>South Africa</source>
        <translation>南非</translation>
    </message>
</context>
<context>
    <name>ReportNotes</name>
    <message numerus="yes">
        <source>%n line(s) that are not results were skipped</source>
        <translation>
            <numerusform>已跳过 %n 行非结果内容</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n summary line(s) with no results before them were skipped</source>
        <translation>
            <numerusform>已跳过 %n 行前面没有结果的汇总行</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n result(s) of sites not in the catalogue are reported as their lines give them</source>
        <translation>
            <numerusform>%n 条结果所属站点不在目录中，已按其行内容报告</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>skipped the results of %n invalid handle(s): %1</source>
        <translation>
            <numerusform>已跳过 %n 个无效用户名的结果：%1</numerusform>
        </translation>
    </message>
    <message>
        <source>, and %1 more</source>
        <translation>，另有 %1 个</translation>
    </message>
    <message numerus="yes">
        <source>@%1&apos;s run is missing %n result(s) that its summary counts; it is reported as it is</source>
        <translation>
            <numerusform>@%1 的一次运行缺少其汇总所计的 %n 条结果；已按原样报告</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReportTexts</name>
    <message>
        <source>Public profiles only. A missing result does not prove an account does not exist, and a blocked check means the site refused an automated request. Use Tarnwick only for handles you own or are authorised to investigate.</source>
        <translation>仅包含公开资料。未命中不代表账号一定不存在；“被拦截”表示站点拒绝了自动请求。请仅查询你本人拥有或有权调查的用户名。</translation>
    </message>
    <message>
        <source>Found on %1 of %2 checkable sites, across %3 categories. %4 blocked, %5 inconclusive.</source>
        <translation type="vanished">在 %1 / %2 个可检查站点找到公开资料，覆盖 %3 个分类。%4 个被拦截，%5 个无法判断。</translation>
    </message>
    <message>
        <source> %1 need a manual check.</source>
        <translation type="vanished"> 另有 %1 个平台需手动检查。</translation>
    </message>
    <message>
        <source>HTML report</source>
        <translation>HTML 报告</translation>
    </message>
    <message>
        <source>en</source>
        <translation>zh-CN</translation>
    </message>
    <message>
        <source>Tarnwick report</source>
        <translation>Tarnwick 报告</translation>
    </message>
    <message>
        <source>Report generated</source>
        <translation>报告生成于</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>站点</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>分类</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>资料</translation>
    </message>
    <message>
        <source>%1 sites</source>
        <translation type="vanished">%1 个站点</translation>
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
        <source>Excel workbook</source>
        <translation>Excel 工作簿</translation>
    </message>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>Found on %1 of %2, across %3. %4 blocked, %5 inconclusive.</source>
        <translation>在 %1 / %2找到公开资料，覆盖 %3。%4 个被拦截，%5 个无法判断。</translation>
    </message>
    <message numerus="yes">
        <source>%n site(s)</source>
        <translation>
            <numerusform>%n 个站点</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n checkable site(s)</source>
        <translation>
            <numerusform>%n 个可检查站点</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n category(ies)</source>
        <translation>
            <numerusform>%n 个分类</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n need(s) a manual check.</source>
        <translation>
            <numerusform> 另有 %n 个平台需手动检查。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SettingsTexts</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>LANGUAGE</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Follow the system</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>UPDATES</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>自动检查更新</translation>
    </message>
    <message>
        <source>Tarnwick&apos;s built-in updater checks its update feed quietly in the background, at most once a day.</source>
        <translation>Tarnwick 内置的更新程序会在后台静默检查更新源，每天最多一次。</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>立即检查</translation>
    </message>
    <message>
        <source>The update window opened.</source>
        <translation>已打开更新窗口。</translation>
    </message>
    <message>
        <source>This build has no updater.</source>
        <translation>此构建没有更新组件。</translation>
    </message>
    <message>
        <source>The update check could not start.</source>
        <translation>无法启动更新检查。</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>构建</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Tarnwick</source>
        <translation>Tarnwick</translation>
    </message>
    <message>
        <source>DATA SOURCES</source>
        <translation>数据来源</translation>
    </message>
    <message>
        <source>%1 public sites from the %2 catalogue, licensed %3.</source>
        <translation>%1 个公开站点，来自 %2 目录，许可证：%3。</translation>
    </message>
    <message>
        <source>%1 public sites from these public site lists, each under its own licence:</source>
        <translation>%1 个公开站点，来自以下公开站点列表，各自遵循其许可证：</translation>
    </message>
    <message>
        <source>Catalogue generated %1.</source>
        <translation>目录生成于 %1。</translation>
    </message>
    <message>
        <source>Manual and not included</source>
        <translation>手动检查与未收录</translation>
    </message>
    <message>
        <source>Some platforms cannot be checked automatically. When a public profile page exists, it appears in every result as a manual row with a link; platforms with no public profile page are left out.</source>
        <translation>部分平台无法自动检查：有公开资料页的，会作为“需手动检查”的行出现在每次结果中并附上链接；没有公开资料页的平台则不收录。</translation>
    </message>
    <message>
        <source>%1  [Manual]  </source>
        <translation>%1  [手动]  </translation>
    </message>
    <message>
        <source>%1  </source>
        <translation>%1  </translation>
    </message>
    <message>
        <source>Profile checks go directly from your computer to each site. Nothing about your searches is uploaded.</source>
        <translation>资料检查由你的电脑直接发往各站点，搜索内容不会上传。</translation>
    </message>
    <message>
        <source>Tarnwick is an independent tool. It is not affiliated with, endorsed by, or sponsored by any of the sites it checks.</source>
        <translation>Tarnwick 是独立工具，与所检查的任何站点均无隶属、背书或赞助关系。</translation>
    </message>
    <message>
        <source>v%1</source>
        <translation>v%1</translation>
    </message>
</context>
<context>
    <name>ShellTexts</name>
    <message>
        <source>TARNWICK</source>
        <translation>TARNWICK</translation>
    </message>
    <message>
        <source>PUBLIC HANDLE INDEX</source>
        <translation>公开用户名索引</translation>
    </message>
    <message>
        <source>@</source>
        <translation>@</translation>
    </message>
    <message>
        <source>Add a handle, or paste a list separated by commas</source>
        <translation>输入用户名，或用逗号分隔粘贴一批</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message numerus="yes">
        <source>%n site(s) · %1 core</source>
        <translation>
            <numerusform>%n 个站点 · 核心 %1 个</numerusform>
        </translation>
    </message>
    <message>
        <source>All handles</source>
        <translation>全部用户名</translation>
    </message>
    <message>
        <source>%1 found</source>
        <translation>找到 %1 个</translation>
    </message>
    <message>
        <source>Nothing checked yet.</source>
        <translation>还没有开始检查。</translation>
    </message>
    <message>
        <source>Found on %2 of %1 checkable sites · %3 categories</source>
        <translation>在 %1 个可检查站点中找到 %2 个 · 覆盖 %3 个分类</translation>
    </message>
    <message>
        <source>No profile found on %1 checkable sites.</source>
        <translation>在 %1 个可检查站点中未找到公开资料。</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Found</source>
        <translation>已找到</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>Core</source>
        <translation>核心</translation>
    </message>
    <message>
        <source>Filter sites</source>
        <translation>筛选站点</translation>
    </message>
    <message>
        <source>All categories</source>
        <translation>全部分类</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>The history and settings cannot be saved to %1 (%2). Tarnwick keeps working; what changes now is kept only until it closes.</source>
        <translation>无法将历史记录和设置保存到 %1（%2）。Tarnwick 仍可继续使用，此后的更改只保留到程序关闭。</translation>
    </message>
    <message>
        <source>The history and settings are not kept: this account has no home folder. Tarnwick keeps working; what changes now is kept only until it closes.</source>
        <translation>不会保留历史记录和设置：此账户没有主文件夹。Tarnwick 仍可继续使用，此后的更改只保留到程序关闭。</translation>
    </message>
    <message>
        <source>Where does this handle appear?</source>
        <translation>这个用户名出现在哪里？</translation>
    </message>
    <message>
        <source>Paste a handle above and start a scan. Tarnwick asks public profile pages, a few at a time, without signing in.</source>
        <translation>在上方粘贴用户名并开始扫描。Tarnwick 会并发访问公开资料页，不需要登录。</translation>
    </message>
    <message>
        <source>%1 / %2 sites</source>
        <translation>%1 / %2 个站点</translation>
    </message>
    <message>
        <source>No rows match these filters.</source>
        <translation>没有符合当前筛选条件的行。</translation>
    </message>
    <message numerus="yes">
        <source>%n platform(s) need a manual check.</source>
        <translation>
            <numerusform>%n 个平台需手动检查。</numerusform>
        </translation>
    </message>
    <message>
        <source>@%1</source>
        <translation>@%1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a segment&apos;s label and its count</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <comment>the handle being scanned and its progress</comment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>%1 Issues</source>
        <translation>%1 异常</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>已保存到 %1</translation>
    </message>
    <message>
        <source>Could not save the file: %1</source>
        <translation>无法保存文件：%1</translation>
    </message>
    <message>
        <source>Tarnwick</source>
        <translation>Tarnwick</translation>
    </message>
</context>
<context>
    <name>SiteHealth</name>
    <message>
        <source>Healthy</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Rule broken</source>
        <translation>规则失效</translation>
    </message>
    <message>
        <source>False positive</source>
        <translation>误报</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>被拦截</translation>
    </message>
    <message>
        <source>Check failed</source>
        <translation>检查失败</translation>
    </message>
    <message>
        <source>Unchecked</source>
        <translation>未检查</translation>
    </message>
</context>
<context>
    <name>SitesTexts</name>
    <message>
        <source>Sites</source>
        <translation>站点</translation>
    </message>
    <message>
        <source>SITE CHECKS</source>
        <translation>站点自检</translation>
    </message>
    <message>
        <source>A check asks each site for a handle known to have a profile there and for a made-up one, straight from this computer. Where a site&apos;s rule gets either wrong, its answers of that kind show as Unclear in scans for the next 30 days.</source>
        <translation>自检从本机向每个站点请求一个已知存在资料页的用户名和一个虚构的用户名。若某站点的规则判断有误，此后 30 天内扫描中该站点的这类结果会显示为“无法判断”。</translation>
    </message>
    <message>
        <source>The sites have not been checked on this computer yet.</source>
        <translation>本机尚未检查过这些站点。</translation>
    </message>
    <message>
        <source>Last checked %1</source>
        <translation>上次检查：%1</translation>
    </message>
    <message>
        <source>Check all sites</source>
        <translation>检查所有站点</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>%1 of %2 requests</source>
        <translation>已完成 %1 / %2 个请求</translation>
    </message>
    <message>
        <source>A scan is running. The check can start when it ends.</source>
        <translation>正在扫描，扫描结束后才能开始检查。</translation>
    </message>
    <message>
        <source>NEEDS ATTENTION</source>
        <translation>需要留意</translation>
    </message>
    <message>
        <source>Every site that could be checked passed.</source>
        <translation>所有能检查的站点均已通过。</translation>
    </message>
    <message>
        <source>The check&apos;s outcome could not be saved: %1</source>
        <translation>无法保存检查结果：%1</translation>
    </message>
    <message>
        <source>Known profile @%1: %2</source>
        <translation>已知资料页 @%1：%2</translation>
    </message>
    <message>
        <source>Made-up handle @%1: %2</source>
        <translation>虚构用户名 @%1：%2</translation>
    </message>
    <message>
        <source>No known profile to check with.</source>
        <translation>没有可用于检查的已知资料页。</translation>
    </message>
    <message>
        <source>No made-up handle fits this site&apos;s username rule.</source>
        <translation>没有符合该站点命名规则的虚构用户名。</translation>
    </message>
    <message>
        <source>no result</source>
        <translation>无结果</translation>
    </message>
    <message>
        <source>Site check</source>
        <translation>站点自检</translation>
    </message>
    <message>
        <source>MMM d, yyyy</source>
        <translation>yyyy年M月d日</translation>
    </message>
    <message>
        <source>This site&apos;s rule failed its self-check on %1: it reported a profile for a handle that does not exist.</source>
        <translation>该站点的规则在 %1 的自检中未通过：它把一个并不存在的用户名报告为存在资料页。</translation>
    </message>
    <message>
        <source>This site&apos;s rule failed its self-check on %1: it did not find a profile that is known to exist.</source>
        <translation>该站点的规则在 %1 的自检中未通过：它没有找到一个已知存在的资料页。</translation>
    </message>
    <message>
        <source>That check is more than 30 days old, so it no longer changes results.</source>
        <translation>该自检已超过 30 天，不再影响结果。</translation>
    </message>
    <message>
        <source>Regions</source>
        <translation>地区</translation>
    </message>
    <message>
        <source>A scan of all sites covers the sites used everywhere and the sites of the regions switched on here. Until you choose, the region of your system&apos;s locale is on.</source>
        <translation>扫描全部站点时，会包含各地通用的站点以及此处开启的地区的站点。在你做出选择之前，开启的是系统区域设置所在的地区。</translation>
    </message>
    <message>
        <source>The catalogue has no regional sites.</source>
        <translation>站点目录中没有地区性站点。</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n site(s)</source>
        <translation>
            <numerusform>%1，%n 个站点</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TableTexts</name>
    <message>
        <source>Handle</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>站点</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>分类</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>资料地址</translation>
    </message>
    <message>
        <source>Open profile</source>
        <translation>打开资料页</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>检查结果</translation>
    </message>
    <message>
        <source>@%1</source>
        <translation>@%1</translation>
    </message>
</context>
<context>
    <name>UpdateTexts</name>
    <message>
        <source>A new version of Tarnwick is available</source>
        <translation>Tarnwick 有新版本可用</translation>
    </message>
    <message>
        <source>Tarnwick %1 (build %2) is available; you have %3.</source>
        <translation>Tarnwick %1（构建 %2）已发布；当前版本为 %3。</translation>
    </message>
    <message>
        <source>Download it from %1.</source>
        <translation>请从 %1 下载。</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>已是最新版本</translation>
    </message>
    <message>
        <source>Tarnwick %1 is the newest version available.</source>
        <translation>Tarnwick %1 是目前最新的版本。</translation>
    </message>
    <message>
        <source>Update check failed</source>
        <translation>检查更新失败</translation>
    </message>
    <message>
        <source>Tarnwick could not check for updates: %1.</source>
        <translation>Tarnwick 无法检查更新：%1。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>Verdicts</name>
    <message>
        <source>Found</source>
        <translation>已找到</translation>
    </message>
    <message>
        <source>A public profile with this handle exists.</source>
        <translation>存在使用该用户名的公开资料。</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>No public profile with this handle was found.</source>
        <translation>未找到使用该用户名的公开资料。</translation>
    </message>
    <message>
        <source>Blocked</source>
        <translation>被拦截</translation>
    </message>
    <message>
        <source>The site refused the automated check. The handle may still exist.</source>
        <translation>站点拒绝了自动检查，账号仍可能存在。</translation>
    </message>
    <message>
        <source>Unclear</source>
        <translation>无法判断</translation>
    </message>
    <message>
        <source>The response did not say whether the profile exists.</source>
        <translation>响应无法判断资料是否存在。</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>已跳过</translation>
    </message>
    <message>
        <source>This handle cannot exist on this site.</source>
        <translation>该用户名不可能存在于这个站点。</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>无响应</translation>
    </message>
    <message>
        <source>The check could not reach the site.</source>
        <translation>检查未能到达站点。</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>This platform cannot be checked automatically. Open the profile and look for the handle yourself.</source>
        <translation>此平台无法自动检查。请打开资料页，自行确认用户名是否存在。</translation>
    </message>
    <message>
        <source>Manual check</source>
        <translation>需手动检查</translation>
    </message>
    <message>
        <source>The site answered with a live profile.</source>
        <translation>站点返回了有效的资料页。</translation>
    </message>
    <message>
        <source>The site returned a missing-page status.</source>
        <translation>站点返回了页面不存在的状态。</translation>
    </message>
    <message>
        <source>The site returned its configured &quot;no such user&quot; status.</source>
        <translation>站点返回了它设定的“用户不存在”状态码。</translation>
    </message>
    <message>
        <source>The page contained the site&apos;s &quot;no such user&quot; message.</source>
        <translation>页面包含站点设定的“用户不存在”提示。</translation>
    </message>
    <message>
        <source>The site redirected to a profile instead of its error page.</source>
        <translation>站点跳转到了资料页，而不是错误页。</translation>
    </message>
    <message>
        <source>The site redirected to its error page.</source>
        <translation>站点跳转到了错误页。</translation>
    </message>
    <message>
        <source>The site returned a server error.</source>
        <translation>站点返回了服务器错误。</translation>
    </message>
    <message>
        <source>The request could not reach the site.</source>
        <translation>请求未能到达站点。</translation>
    </message>
    <message>
        <source>The site did not answer in time.</source>
        <translation>站点未在时限内响应。</translation>
    </message>
    <message>
        <source>The handle does not match this site&apos;s username rule.</source>
        <translation>用户名不符合该站点的命名规则。</translation>
    </message>
    <message>
        <source>The response did not identify the profile either way.</source>
        <translation>响应无法判断资料是否存在。</translation>
    </message>
    <message>
        <source>No automated request was sent; this row links to the profile page.</source>
        <translation>未发送自动请求；此行仅提供资料页链接。</translation>
    </message>
    <message>
        <source>This site&apos;s rule failed its latest self-check, so its answer cannot be trusted.</source>
        <translation>该站点的规则未通过最近一次自检，其回答不可信。</translation>
    </message>
    <message>
        <source>The site refused the check or served a browser challenge.</source>
        <translation>站点拒绝了检查或返回了浏览器验证。</translation>
    </message>
    <message>
        <source>The site asked to slow down. Try again later or from another address.</source>
        <translation>站点要求放慢请求。请稍后再试，或换一个网络地址。</translation>
    </message>
    <message>
        <source>The page showed neither a profile nor the site&apos;s not-found text.</source>
        <translation>页面既没有显示个人主页，也没有显示该站点的“未找到”文字。</translation>
    </message>
</context>
</TS>
