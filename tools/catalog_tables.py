"""The curated part of the catalogue: what neither upstream list says."""

import re

# The date the catalogue was last rebuilt from the copies in tools/catalogue/upstream/.
GENERATED = "2026-12-18"

# The lists the catalogue is converted from, with the copyright line of each one's MIT licence.
UPSTREAMS = [
    {"id": "sherlock", "name": "Sherlock", "url": "https://github.com/sherlock-project/sherlock",
     "license": "MIT", "copyright": "2019 Sherlock Project"},
    {"id": "maigret", "name": "Maigret", "url": "https://github.com/soxoj/maigret",
     "license": "MIT", "copyright": "2020-2026 Soxoj"},
]

# Category id -> its name in each language the program speaks, in the order the window shows.
CATEGORIES = {
    "social": {"en": "Social networks", "zh": "社交网络", "ru": "Социальные сети"},
    "developer": {"en": "Developer", "zh": "开发者", "ru": "Разработка"},
    "security": {"en": "Security", "zh": "网络安全", "ru": "Информационная безопасность"},
    "gaming": {"en": "Gaming", "zh": "游戏", "ru": "Игры"},
    "video": {"en": "Video and streaming", "zh": "视频与直播", "ru": "Видео и стриминг"},
    "music": {"en": "Music and audio", "zh": "音乐与音频", "ru": "Музыка и аудио"},
    "art": {"en": "Art and design", "zh": "艺术与设计", "ru": "Искусство и дизайн"},
    "photography": {"en": "Photography", "zh": "摄影", "ru": "Фотография"},
    "writing": {"en": "Writing and blogs", "zh": "写作与博客", "ru": "Тексты и блоги"},
    "forums": {"en": "Forums and communities", "zh": "论坛与社区", "ru": "Форумы и сообщества"},
    "business": {"en": "Business and work", "zh": "商务与职场", "ru": "Бизнес и работа"},
    "shopping": {"en": "Shopping and deals", "zh": "购物与优惠", "ru": "Покупки и скидки"},
    "finance": {"en": "Finance, crypto and creator support", "zh": "金融、加密货币与创作者赞助", "ru": "Финансы, криптовалюты и поддержка авторов"},
    "education": {"en": "Education and research", "zh": "教育与学术", "ru": "Образование и наука"},
    "entertainment": {"en": "Books, film and anime", "zh": "书籍、影视与动漫", "ru": "Книги, кино и аниме"},
    "hobbies": {"en": "Hobbies and making", "zh": "爱好与创客", "ru": "Хобби и мастерство"},
    "outdoors": {"en": "Sports, travel and outdoors", "zh": "运动、旅行与户外", "ru": "Спорт, путешествия и отдых"},
    "links": {"en": "Personal pages and link lists", "zh": "个人主页与链接页", "ru": "Личные страницы и списки ссылок"},
    "news": {"en": "News and media", "zh": "新闻与媒体", "ru": "Новости и СМИ"},
    "tech": {"en": "Technology and gadgets", "zh": "科技与数码", "ru": "Технологии и гаджеты"},
    "health": {"en": "Health and family", "zh": "健康与家庭", "ru": "Здоровье и семья"},
    "other": {"en": "Other", "zh": "其他", "ru": "Другое"},
}

# Sherlock site name -> category id. A Sherlock site missing here takes the category of its
# Maigret twin, else it is left out until it is listed.
SITES_BY_CATEGORY = {
    "social": [
        "7Cups", "9GAG", "Bluesky", "Clapper", "Clubhouse", "chaos.social", "d3RU", "datingRU",
        "Disqus", "Flipboard", "Fosstodon", "Framapiaf", "Ifunny", "imood", "interpals",
        "IRC-Galleria", "jbzd.com.pl", "Kik", "Mamot", "mastodon.cloud", "mastodon.social",
        "mastodon.xyz", "mstdn.io", "mstdn.social", "Myspace", "pikabu", "Pinterest",
        "pixelfed.social", "Plurk", "pr0gramm", "Reddit", "ShitpostBot5000", "Snapchat",
        "social.tchncs.de", "SpaceHey", "spletnik", "Status Cafe", "Telegram", "Tellonym.me",
        "threads", "TikTok", "tumblr", "Vero", "Wykop", "Cracked", "BuzzFeed", "Chatujme.cz",
    ],
    "developer": [
        "Apple Developer", "Asciinema", "Atcoder", "BitBucket", "Code Snippet Wiki", "Codeberg",
        "Codechef", "Codeforces", "Codepen", "Coders Rank", "Coderwall", "CodeSandbox",
        "Codewars", "Codolio", "Cplusplus", "Crowdin", "CSSBattle", "CTAN", "DEV Community",
        "devRant", "DMOJ", "Docker Hub", "GitBook", "Gitea", "Gitee", "GitHub", "GitLab",
        "GNOME VCS", "Google Play", "Gradle", "habr", "HackerEarth", "HackerNews", "HackerRank",
        "HackMD", "Hashnode", "Hugging Face", "IFTTT", "Jellyfin Weblate", "Kaggle", "Launchpad",
        "LeetCode", "Lobsters", "Needrom", "NotABug.org", "npm", "ObservableHQ", "Opensource",
        "Packagist", "Pastebin", "prog.hu", "programming.dev", "PyPi", "Replit.com", "RubyGems", "SourceForge",
        "toster", "Topcoder", "Velog", "Vjudge", "Wakatime", "Weblate", "WordPressOrg",
    ],
    "security": [
        "BugCrowd", "CryptoHack", "CyberDefenders", "HackenProof (Hackers)", "HackerOne",
        "HackerSploit", "HackTheBox", "Intigriti", "PentesterLab", "TryHackMe", "VirusTotal",
    ],
    "gaming": [
        "addons.wago.io", "Blitz Tactics", "Cfx.re Forum", "Chess", "CurseForge", "exophase",
        "FortniteTracker", "GaiaOnline", "GameFAQs", "Gamespot", "Giant Bomb", "igromania",
        "Itch.io", "jeuxvideo", "Kongregate", "Lichess", "Minecraft", "MMORPG Forum",
        "Monkeytype", "NationStates Nation", "NationStates Region", "Newgrounds", "Ninja Kiwi",
        "NintendoLife", "NitroType", "osu!", "Outgress", "PCGamer", "Playstrategy",
        "Pokemon Showdown", "Polymart", "PSNProfiles.com", "Pychess", "Realmeye", "Roblox",
        "RuneScape", "Speedrun.com", "Splits.io", "Sporcle", "Star Citizen",
        "Steam Community (Group)", "Steam Community (User)", "Terraria Forums", "TETR.IO",
        "Typeracer", "Valorant Forums", "VLR", "Warframe Market", "Wowhead", "Xbox Gamertag",
    ],
    "video": [
        "Aparat", "DailyMotion", "Itemfix", "Kick", "Nightbot", "Odysee", "Periscope", "Rumble",
        "SOOP", "Trovo", "Twitch", "Vimeo", "YouNow", "YouTube",
    ],
    "music": [
        "Airbit", "Audiojungle", "Bandcamp", "Discogs", "Freesound", "Genius (Artists)",
        "Genius (Users)", "last.fm", "MixCloud", "MuseScore", "NICommunityForum", "OurDJTalk",
        "PromoDJ", "Rate Your Music", "ReverbNation", "Smule", "SoundCloud", "Splice", "Spotify",
        "TRAKTRAIN", "Tuna", "Ultimate-Guitar", "YandexMusic",
    ],
    "art": [
        "2Dimensions", "ArtStation", "Behance", "Carbonmade", "CGTrader", "ColourLovers",
        "Coroflot", "Crevado", "DeviantArt", "Dribbble", "furaffinity", "Giphy", "Houzz",
        "Icons8 Community", "LottieFiles", "OpenGameArt", "Sketchfab", "Tenor", "ThemeForest",
    ],
    "photography": [
        "Airliners", "Blipfoto", "Exposure", "EyeEm", "Flickr", "ImgUp.cz", "Imgur", "Rajce.net",
        "SmugMug", "Unsplash", "VSCO", "YouPic",
    ],
    "writing": [
        "Archive of Our Own", "babyblogRU", "Blogger", "CNET", "Contently", "dailykos",
        "Fandom", "Hive Blog", "HubPages", "Instapaper", "Issuu", "LiveJournal", "Listed",
        "Medium", "namuwiki", "Naver", "note", "Polygon", "Scribd", "Substack", "tistory",
        "Wattpad", "Wikidot", "Wikipedia", "WordPress", "write.as",
    ],
    "forums": [
        "Apple Discussions", "Ask Fedora", "Autofrage", "BabyRu", "Bezuzyteczna",
        "Bitwarden Forum", "BraveCommunity", "Caddy Community", "Choice Community",
        "CloudflareCommunity", "Cryptomator Forum", "dcinside", "DigitalSpy",
        "Discuss.Elastic.co", "eGPU", "Envato Forum", "Finanzfrage", "fixya", "Gesundheitsfrage",
        "Gutefrage", "Hubski", "Ionic Forum", "Joplin Forum", "Jupyter Community Forum",
        "kaskus", "LemmyWorld", "LessWrong", "LinuxFR.org", "LOR", "n8n Community",
        "nairaland.com", "Nextcloud Forum", "nnRU", "Nothing Community", "opennet", "phpRU",
        "Python.org Discussions", "Rclone Forum", "Ruby Forums", "Signal", "Slashdot",
        "Slant", "SoylentNews", "Spells8", "SublimeForum", "TrashboxRU", "Tweakers", "WICG Forum",
        "irecommend",
    ],
    "business": [
        "authorSTREAM", "Career.habr", "Fameswap", "fl", "Freelancer", "kwork", "LinkedIn",
        "moikrug", "ProductHunt", "SEOForum", "sessionize", "Slack", "SlideShare", "Slides",
        "SpeakerDeck", "SWAPD", "Topmate", "Trello", "Warrior Forum", "znanylekarz.pl",
    ],
    "shopping": [
        "Avizo", "Bazar.cz", "BOOTH", "Chollometro", "Dealabs", "Empretienda AR", "Grailed",
        "Gumroad", "HotUKdeals", "mercadolivre", "Mydealz", "Pepperdeals", "PepperealsUS",
        "PepperNL", "PepperPL", "Preisjaeger", "Promodescuentos", "Redbubble", "Sbazar.cz",
        "Tiendanube",
    ],
    "finance": [
        "BiggerPockets", "BuyMeACoffee", "CashApp", "Coinvote", "kofi", "leasehackr",
        "Open Collective", "Patreon", "Rarible", "TradingView",
    ],
    "education": [
        "Academia.edu", "Archive.org", "AWS Skills Profile", "Clozemaster", "Codecademy", "Credly", "Duolingo",
        "freecodecamp", "GeeksforGeeks", "GetMyUni", "Harvard Scholar", "Laracast", "Memrise",
        "Platzi", "ResearchGate", "Scratch", "WolframalphaForum", "Wordnik",
    ],
    "entertainment": [
        "1337x", "akniga", "AniWorld", "Bookcrossing", "Fanpop", "GoodReads", "Letterboxd",
        "LibraryThing", "livelib", "MyAnimeList", "Mydramalist", "Nyaa.si", "Shelf", "svidbook",
        "TheMovieDB", "Trakt",
    ],
    "hobbies": [
        "Arduino Forum", "BioHacking", "BoardGameGeek", "Car Talk Community", "Cults3D",
        "drive2", "forum_guns", "Hackaday", "hackster", "hunting", "Instructables",
        "Motorradfrage", "MyMiniFactory", "satsisRU", "Untappd",
    ],
    "outdoors": [
        "Championat", "couchsurfing", "Eintracht Frankfurt Forum", "Flightradar24", "Football",
        "geocaching", "OpenStreetMap", "Pinkbike", "Polarsteps", "Reisefrage", "Sportlerfrage",
        "SportsRU", "Strava", "Trawelling", "Velomania", "Windy",
    ],
    "links": [
        "About.me", "AllMyLinks", "Carrd", "Discord.bio", "F3.cool", "Gravatar", "Jimdo",
        "Keybase", "Linktree", "omg.lol", "Pronouns.page", "uid", "WebNode", "Weebly", "Wix",
    ],
}

# Sherlock sites deliberately left out, with the reason (adult sites and sites whose check
# needs a request body are recognised from their upstream flags and need no entry here).
LEFT_OUT = {
    "Twitter": "X is a manual row; upstream checks it through a third-party mirror",
    "VK": "VK is a manual row; upstream's rule points at another site's address",
    "minds": "Minds is a manual row",
    "Instagram": "Instagram is a manual row; upstream checks it through a third-party mirror",
    "Diskusjon.no": "no profile address: the check is a sign-up form's name lookup",
    "Kvinneguiden": "no profile address: the check is a sign-up form's name lookup",
    "HudsonRock": "not a profile page: a lookup in stolen-credential data",
    "BreachSta.rs Forum": "a forum for trading stolen data",
    "Cracked Forum": "a forum for trading stolen accounts",
    "Patched": "a forum for trading stolen accounts",
    "RoyalCams": "adult site (not flagged upstream)",
    "Chaos": "duplicate of chaos.social",
    "eintracht": "duplicate of Eintracht Frankfurt Forum",
    "PlayStore": "duplicate of Google Play",
}

# The platforms people look for first (ids after renaming). Exactly 45.
CORE = [
    "GitHub", "GitLab", "BitBucket", "DockerHub", "npm", "PyPI", "HuggingFace", "Kaggle",
    "LeetCode", "CodePen", "DEVCommunity", "HackerNews", "Reddit", "TikTok", "Telegram",
    "Snapchat", "Bluesky", "mastodon.social", "Threads", "Tumblr", "Pinterest", "LinkedIn",
    "YouTube", "Twitch", "Vimeo", "Spotify", "SoundCloud", "Bandcamp", "Last.fm", "DeviantArt",
    "Behance", "Dribbble", "ArtStation", "Flickr", "Imgur", "Medium", "Substack", "Steam",
    "Chess", "Lichess", "Roblox", "Patreon", "Linktree", "GoodReads", "Strava",
]

# Display names that read better than upstream's; ids follow the display name.
RENAME = {
    "kofi": "Ko-fi", "tumblr": "Tumblr", "threads": "Threads", "last.fm": "Last.fm",
    "Chess": "Chess.com", "PyPi": "PyPI", "Codepen": "CodePen", "Replit.com": "Replit",
    "Steam Community (User)": "Steam", "Steam Community (Group)": "Steam Groups",
    "Genius (Users)": "Genius", "Genius (Artists)": "Genius Artists",
    "HackenProof (Hackers)": "HackenProof", "PSNProfiles.com": "PSNProfiles", "osu!": "osu!",
    "BitBucket": "Bitbucket", "Vjudge": "VJudge", "Atcoder": "AtCoder",
    "PepperealsUS": "Pepperdeals US", "Pepperdeals": "Pepperdeals SE", "habr": "Habr",
    "freecodecamp": "freeCodeCamp", "hackster": "Hackster", "furaffinity": "Fur Affinity",
    "geocaching": "Geocaching", "couchsurfing": "Couchsurfing", "pikabu": "Pikabu",
    "dailykos": "Daily Kos", "fixya": "FixYa", "interpals": "InterPals",
    "mercadolivre": "Mercado Livre", "sessionize": "Sessionize", "livelib": "LiveLib",
}
IDS = {
    "Chess.com": "Chess", "Steam": "Steam", "Steam Groups": "SteamGroups", "osu!": "osu",
    "Bitbucket": "BitBucket", "Ko-fi": "Ko-fi",
}

# Patterns upstream writes in Python syntax that ECMAScript reads differently or rejects,
# rewritten to accept exactly the same handles. (Python's \w also matches non-ASCII letters,
# ECMAScript's does not; handles are ASCII, so that difference never shows.)
REGEX_REWRITES = {
    # Look-behind for "does not end with": consume the last character explicitly.
    r"^(?!-)[a-zA-Z0-9_.-]{2,255}(?<!\.)$": r"^(?!-)[a-zA-Z0-9_.-]{1,254}[a-zA-Z0-9_-]$",
    r"^(?!-)[a-zA-Z0-9-]{3,}(?<!-)$": r"^(?!-)[a-zA-Z0-9-]{2,}[a-zA-Z0-9]$",
    r"^(?! )[\w -]{1,12}(?<! )$": r"^(?! )[\w -]{0,11}[\w-]$",
    # Python reads {,34} as {0,34}; ECMAScript as literal text.
    r"^[\w-]{,34}$": r"^[\w-]{0,34}$",
    # A hyphen after a range: literal in Python, an error in std::regex.
    r"^[a-zA-Z0-9-_]{1,30}$": r"^[a-zA-Z0-9_-]{1,30}$",
    r"^[a-z][a-z-_.]{3,15}": r"^[a-z][a-z_.-]{3,15}",
}

# Canonical addresses where upstream uses an alias that only redirects.
URL_FIXES = {
    "GitHub": ("https://github.com/{}", "https://github.com/"),
}

# Upstream error addresses that are not absolute addresses.
ERROR_URL_FIXES = {
    "WordPress": "https://wordpress.com/typo/?subdomain={}",
}

MANUAL_REASON_SIGN_IN = {
    "en": "Profiles are shown only after signing in, so an automated check cannot tell.",
    "zh": "资料页需登录后才能查看，自动检查无法判断。",
    "ru": "Профили видны только после входа в аккаунт, поэтому автоматическая проверка не может их различить.",
}
MANUAL_REASON_SAME_ANSWER = {
    "en": "The site answers the same way for present and absent profiles.",
    "zh": "无论资料是否存在，站点的响应都相同。",
    "ru": "Сайт отвечает одинаково на существующие и отсутствующие профили.",
}
MANUAL_REASON_NO_RULE = {
    "en": "The profile address is known, but no reliable automated rule tells a present "
          "profile from an absent one.",
    "zh": "资料页地址已知，但没有可靠的自动规则来判断资料是否存在。",
    "ru": "Адрес профиля известен, но нет надёжного автоматического правила, отличающего существующий профиль от отсутствующего.",
}
NO_ADDRESS_NUMERIC = {
    "en": "Profile addresses use a numeric or opaque account number, not the handle.",
    "zh": "资料页地址使用数字或随机账号标识，而不是用户名。",
    "ru": "В адресах профилей используется числовой или непрозрачный номер аккаунта, а не имя пользователя.",
}
NO_ADDRESS_PRIVATE = {
    "en": "There is no public profile page to look up by handle.",
    "zh": "没有可按用户名查找的公开资料页。",
    "ru": "Нет публичной страницы профиля, которую можно найти по имени пользователя.",
}

EXCLUDED = [
    {"id": "x", "name": "X", "url": "https://x.com/{}", "urlMain": "https://x.com/",
     "category": "social", "reason": MANUAL_REASON_SIGN_IN},
    {"id": "facebook", "name": "Facebook", "url": "https://www.facebook.com/{}",
     "urlMain": "https://www.facebook.com/", "category": "social",
     "reason": MANUAL_REASON_SIGN_IN},
    {"id": "vk", "name": "VK", "url": "https://vk.com/{}", "urlMain": "https://vk.com/",
     "category": "social", "reason": MANUAL_REASON_SAME_ANSWER},
    {"id": "minds", "name": "Minds", "url": "https://www.minds.com/{}/",
     "urlMain": "https://www.minds.com/", "category": "social",
     "reason": MANUAL_REASON_SAME_ANSWER},
    {"id": "instagram", "name": "Instagram", "url": "https://www.instagram.com/{}/",
     "urlMain": "https://www.instagram.com/", "category": "social",
     "reason": MANUAL_REASON_SIGN_IN},
    # Chinese platforms whose profile address takes the handle, without a rule we are sure of.
    {"id": "zhihu", "name": "Zhihu (知乎)", "url": "https://www.zhihu.com/people/{}",
     "urlMain": "https://www.zhihu.com/", "category": "forums", "reason": MANUAL_REASON_NO_RULE},
    {"id": "douban", "name": "Douban (豆瓣)", "url": "https://www.douban.com/people/{}/",
     "urlMain": "https://www.douban.com/", "category": "social", "reason": MANUAL_REASON_NO_RULE},
    {"id": "weibo", "name": "Weibo (微博)", "url": "https://weibo.com/{}",
     "urlMain": "https://weibo.com/", "category": "social", "reason": MANUAL_REASON_SIGN_IN},
    {"id": "csdn", "name": "CSDN", "url": "https://blog.csdn.net/{}",
     "urlMain": "https://www.csdn.net/", "category": "developer",
     "reason": MANUAL_REASON_NO_RULE},
    {"id": "segmentfault", "name": "SegmentFault (思否)", "url": "https://segmentfault.com/u/{}",
     "urlMain": "https://segmentfault.com/", "category": "developer",
     "reason": MANUAL_REASON_NO_RULE},
    {"id": "v2ex", "name": "V2EX", "url": "https://www.v2ex.com/member/{}",
     "urlMain": "https://www.v2ex.com/", "category": "forums", "reason": MANUAL_REASON_NO_RULE},
    {"id": "tieba", "name": "Baidu Tieba (百度贴吧)",
     "url": "https://tieba.baidu.com/home/main?un={}", "urlMain": "https://tieba.baidu.com/",
     "category": "forums", "reason": MANUAL_REASON_NO_RULE},
    {"id": "oschina", "name": "OSCHINA (开源中国)", "url": "https://my.oschina.net/{}",
     "urlMain": "https://www.oschina.net/", "category": "developer",
     "reason": MANUAL_REASON_NO_RULE},
    # Platforms with no profile address that takes the handle: listed, never a manual row.
    {"id": "bilibili", "name": "Bilibili (哔哩哔哩)", "urlMain": "https://www.bilibili.com/",
     "category": "video", "reason": NO_ADDRESS_NUMERIC},
    {"id": "douyin", "name": "Douyin (抖音)", "urlMain": "https://www.douyin.com/",
     "category": "video", "reason": NO_ADDRESS_NUMERIC},
    {"id": "xiaohongshu", "name": "Xiaohongshu (小红书)",
     "urlMain": "https://www.xiaohongshu.com/", "category": "social",
     "reason": NO_ADDRESS_NUMERIC},
    {"id": "jianshu", "name": "Jianshu (简书)", "urlMain": "https://www.jianshu.com/",
     "category": "writing", "reason": NO_ADDRESS_NUMERIC},
    {"id": "kuaishou", "name": "Kuaishou (快手)", "urlMain": "https://www.kuaishou.com/",
     "category": "video", "reason": NO_ADDRESS_NUMERIC},
    {"id": "juejin", "name": "Juejin (稀土掘金)", "urlMain": "https://juejin.cn/",
     "category": "developer", "reason": NO_ADDRESS_NUMERIC},
    {"id": "discord", "name": "Discord", "urlMain": "https://discord.com/",
     "category": "social", "reason": NO_ADDRESS_NUMERIC},
    {"id": "wechat", "name": "WeChat (微信)", "urlMain": "https://www.wechat.com/",
     "category": "social", "reason": NO_ADDRESS_PRIVATE},
    {"id": "qq", "name": "QQ", "urlMain": "https://im.qq.com/", "category": "social",
     "reason": NO_ADDRESS_PRIVATE},
    {"id": "whatsapp", "name": "WhatsApp", "urlMain": "https://www.whatsapp.com/",
     "category": "social", "reason": NO_ADDRESS_PRIVATE},
]

# The manual rows the help names: they stay manual whatever an upstream list says, and upstream
# entries on their hosts are left out.
KEEP_MANUAL = {"x": ("x.com", "twitter.com"), "facebook": ("facebook.com",), "vk": ("vk.com",),
               "minds": ("minds.com",)}

# Maigret tag -> category id, most specific first: a site takes the first of its tags found here.
TAG_CATEGORIES = [
    ("hacking", "security"), ("coding", "developer"), ("gaming", "gaming"),
    ("video", "video"), ("streaming", "video"), ("music", "music"),
    ("photo", "photography"), ("art", "art"), ("design", "art"), ("3d", "art"),
    ("anime", "entertainment"), ("movies", "entertainment"), ("books", "entertainment"),
    ("reading", "entertainment"), ("torrent", "entertainment"),
    ("crypto", "finance"), ("nft", "finance"), ("finance", "finance"), ("fintech", "finance"),
    ("stock", "finance"), ("trading", "finance"), ("gambling", "finance"),
    ("education", "education"), ("science", "education"), ("research", "education"),
    ("medicine", "health"), ("psychology", "health"), ("parenting", "health"),
    ("freelance", "business"), ("career", "business"), ("professional", "business"),
    ("business", "business"),
    ("shopping", "shopping"), ("classified", "shopping"), ("fashion", "shopping"),
    ("review", "shopping"),
    ("sport", "outdoors"), ("travel", "outdoors"), ("maps", "outdoors"),
    ("geosocial", "outdoors"),
    ("auto", "hobbies"), ("cooking", "hobbies"), ("firearms", "hobbies"), ("hobby", "hobbies"),
    ("military", "hobbies"),
    ("news", "news"), ("blog", "writing"), ("writing", "writing"), ("wiki", "writing"),
    ("documents", "writing"), ("archive", "writing"),
    ("links", "links"), ("bookmarks", "links"),
    ("tech", "tech"), ("apps", "tech"), ("llm", "tech"),
    ("dating", "social"), ("mastodon", "social"), ("lemmy", "social"),
    ("messaging", "social"), ("social", "social"), ("networking", "social"),
    ("sharing", "social"),
    ("forum", "forums"), ("discussion", "forums"), ("q&a", "forums"), ("religion", "forums"),
    ("esoteric", "forums"), ("tasks", "other"),
]

# Maigret tags that mark an adult site, and sites for trading stolen data (left out as the
# Sherlock list's are).
ADULT_TAGS = {"porn", "erotic", "webcam"}
ADULT_SITES = {"Admire Me", "Fabswingers", "Fancentro", "Fansly", "Friendfinder-x", "Justforfans",
               "Mym.fans", "www.adultism.com", "Sexforum.ws", "fanscout.com", "E621",
               "Zbiornik.com", "Bentbox"}
# A block page that asks the visitor's age marks an adult site whatever its tags say.
ADULT_BLOCK = re.compile(r"age verification|adult content|are you 18|over 18|18\+", re.IGNORECASE)
CRIMINAL_TAGS = {"cybercriminal"}

# Maigret protections a plain request cannot pass, with the reason written on standard error.
PROTECTION_REASONS = {
    "tls_fingerprint": "needs a browser's TLS fingerprint",
    "cf_js_challenge": "needs a JavaScript challenge (Cloudflare)",
    "js_challenge": "needs a JavaScript challenge",
    "aws_waf_js_challenge": "needs a JavaScript challenge (AWS WAF)",
    "ddos_guard_challenge": "needs a JavaScript challenge (DDoS-Guard)",
    "cf_firewall": "behind Cloudflare's firewall challenge",
    "login": "profiles are shown only after signing in",
}

# What makes every entry of the other list at a site's host unusable: the site stays out too.
TWIN_GATES = dict(PROTECTION_REASONS, disabled="disabled upstream")

# Headers that carry a session: a fixed value in a public list is someone's expired session or
# an abused key.
SESSION_HEADERS = re.compile(r"^(cookie|authorization|x-guest-token|app-token|x-bc|user-id|"
                             r"x-vt-anti-abuse-header|x-csrf-?token)$", re.IGNORECASE)

# What a Maigret "errors" text means, told by its description: these are the site's own block,
# captcha and rate-limit pages, which make a result "blocked".
BLOCK_DESCRIPTION = re.compile(r"captcha|cloudflare|bot|challenge|ip ban|banned|rate.?limit|"
                               r"too many|scraping|censorship|country|protection|verification",
                               re.IGNORECASE)

# Where a site's country tags or its domain say something other than whom it serves: one row per
# site (upstream name or catalogue id) with the regions it takes and the reason. Upstream tags
# often count where visitors came from, not whom a site is for.
TRAFFIC = "used everywhere; its country tags count visitors"
REGION_CORRECTIONS = {
    "WordPressOrg": ([], TRAFFIC),
    "eGPU": ([], TRAFFIC),
    "Nightbot": ([], TRAFFIC),
    "GeeksforGeeks": ([], TRAFFIC),
    "Codechef": ([], TRAFFIC),
    "discourse.jupyter.org": ([], TRAFFIC),
    "railforums.co.uk": ([], TRAFFIC),
    "Smashrun": ([], TRAFFIC),
    "community.asterisk.org": ([], TRAFFIC),
    "forum.languagelearningwithnetflix.com": ([], TRAFFIC),
    "mastodon.cloud": ([], TRAFFIC),
    "mastodon.xyz": ([], TRAFFIC),
    "Wakatime": ([], TRAFFIC),
    "Weblate": ([], TRAFFIC),
    "GaiaOnline": ([], TRAFFIC),
    "YouNow": ([], TRAFFIC),
    "Tellonym.me": ([], TRAFFIC),
    "BioHacking": ([], TRAFFIC),
    "Nothing Community": ([], TRAFFIC),
    "Cplusplus": ([], TRAFFIC),
    "Codeforces": ([], TRAFFIC),
    "Jimdo": ([], TRAFFIC),
    "WebNode": ([], TRAFFIC),
    "runescape.wiki": ([], TRAFFIC),
    "oldschool.runescape.wiki": ([], TRAFFIC),
    "Steamid": ([], TRAFFIC),
    "Truesteamachievements": ([], TRAFFIC),
    "QuestionableQuesting": ([], TRAFFIC),
    "Calendly": ([], TRAFFIC),
    "nitrc.org": ([], TRAFFIC),
    "cyber.harvard.edu": ([], TRAFFIC),
    "CSSBattle": ([], "a coding game for everyone; tagged de by its visitors"),
    "TeamLiquid": ([], "an esports community for everyone"),
    "EasyEDA": ([], "a circuit design tool for everyone; tagged de,mx by its visitors"),
    "IssueHunt": ([], "a bounty platform for open source everywhere"),
    "Envato": ([], "an English marketplace for everyone; tagged au by its visitors"),
    "Envato Forum": ([], "an English marketplace for everyone; tagged au by its visitors"),
    "juce": ([], "a C++ audio framework's forum for everyone; tagged ca by its visitors"),
    "forum.juce.com": ([], "a C++ audio framework's forum for everyone"),
    "sciax2.it": (["it"], "an Italian forum; tagged tr by its visitors"),
    "vauxhallownersnetwork.co.uk": (["gb"], "a British car owners' forum; tagged tr by its visitors"),
    "Dasauge": (["de"], "a German design portal; tagged de,pk by its visitors"),
    "Gutefrage": (["de"], "a German question-and-answer site"),
    "jeuxvideo": (["fr"], "a French gaming site"),
    "Aparat": (["ir"], "an Iranian video site"),
    "prog.hu": (["hu"], "a Hungarian developer forum"),
    "IRC-Galleria": (["fi"], "a Finnish social network"),
    "mercadolivre": (["br"], "Mercado Livre is Brazil's marketplace"),
    "kaskus": (["id"], "an Indonesian forum"),
    "nairaland.com": (["ng"], "a Nigerian forum"),
    "BOOTH": (["jp"], "a Japanese creators' shop"),
    "drive2": (["ru"], "a Russian car owners' network"),
    "SportsRU": (["ru"], "a Russian sports site"),
    "igromania": (["ru"], "a Russian gaming magazine's forum"),
    "opennet": (["ru"], "a Russian open-source news site"),
    "phpRU": (["ru"], "a Russian PHP forum"),
    "toster": (["ru"], "a Russian question-and-answer site"),
    "svidbook": (["ru"], "a Russian writers' site"),
    "Karab.in": (["pl"], "a Polish link-sharing site on an Indian domain"),
}

# A country's domain names whom a site serves, except on these: platforms used everywhere and
# free-site hosts, whose sites' audiences the domain does not tell.
GLOBAL_PLATFORM_HOSTS = {"repl.it", "bitcoin.it", "del.icio.us", "last.fm", "gab.ai", "about.me",
                         "itch.io", "tenor.co", "vsco.co", "ko-fi.com", "linktr.ee", "t.me",
                         "kick.com", "rumble.com", "odysee.com", "trakt.tv", "wattpad.com",
                         "sweatco.in", "pixls.us", "kaosx.us", "lightstalking.us"}
FREE_SITE_HOSTS = {"ucoz.ru", "ucoz.com", "ucoz.net", "ucoz.org", "ucoz.ua", "ucoz.lv", "ucoz.kz",
                   "ucoz.de", "ucoz.es", "ucoz.club", "3dn.ru", "clan.su", "my1.ru", "moy.su",
                   "do.am", "at.ua", "narod.ru", "narod2.ru", "mybb.ru", "forum24.ru", "borda.ru",
                   "4bb.ru", "0pk.me", "forumotion.com", "forumieren.com", "forumactif.com",
                   "jimdosite.com", "wixsite.com", "weebly.com", "blogspot.com", "tilda.ws"}
# Country-code domains sold to everyone as short names; they name no country.
VANITY_TLDS = {"io", "co", "me", "tv", "gg", "am", "fm", "cc", "to", "ws", "sh", "ai", "ly", "la",
               "im", "so", "st", "gl", "ms", "nu", "tk", "vc", "sc", "ac", "bz", "cx", "ps", "ag",
               "is", "cm", "mu", "gd", "ml", "ga", "cf", "gq", "pw", "fo", "lc", "re", "sx", "al",
               "vg", "na", "md", "si", "as"}
# Domains whose code is not the country's ISO code.
TLD_COUNTRY = {"uk": "gb", "su": "ru", "xn--p1ai": "ru"}

# ISO 3166-1 alpha-2: the only tags read as regions.
COUNTRIES = set("""
ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bl bm bn bo bq br bs
bt bv bw by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee
eg eh er es et fi fj fk fm fo fr ga gb gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm
hn hr ht hu id ie il im in io iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb lc
li lk lr ls lt lu lv ly ma mc md me mf mg mh mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na
nc ne nf ng ni nl no np nr nu nz om pa pe pf pg ph pk pl pm pn pr ps pt pw py qa re ro rs ru rw
sa sb sc sd se sg sh si sj sk sl sm sn so sr ss st sv sx sy sz tc td tf tg th tj tk tl tm tn to
tr tt tv tw tz ua ug um us uy uz va vc ve vg vi vn vu wf ws ye yt za zm zw
""".split())

# Entries that check something other than one handle's profile page, by upstream name.
NOT_PROFILES = {
    "ResearchGate": "a directory of real names, not handles",
    "Steam Community (Group)": "a group, not a person's profile",
    "NationStates Region": "a region of the game, not a player",
    "HudsonRock": "a lookup in stolen-credential data",
}
# The same, told by the address: the path segment or query key that takes the handle names a
# search, a lookup, a group, a region, a community or a domain name.
NOT_PROFILE_ADDRESS = re.compile(
    r"search|lookup|wayback|whois|find|query|keyword|[/?&](q|term|domain|groups?|g|regions?|"
    r"communities|view_community\.pl\?id|clubs?)[/=]\{\}|\{\}\.(com|net|org)\b",
    re.IGNORECASE)

# Path segments after the handle that show the same profile another way: /u/{}/summary is /u/{}.
PROFILE_SUFFIXES = {"summary", "activity", "profile", "about", "posts", "overview", "info",
                    "topics", "videos", "playlists", "home", "portfolio", "movies", "answers"}
# Hosts that are another name of one platform's profiles.
HOST_ALIASES = {
    "toster.ru": "qna.habr.com",  # Toster moved to Habr Q&A; the old host redirects
    "profile.hatena.com": "profile.hatena.ne.jp",  # Hatena's international alias
}

# Core patterns that take what the platforms take, where upstream's take less.
CORE_PATTERNS = {
    # Public profile names: letters, digits and hyphens, 3 to 100.
    "LinkedIn": r"^[A-Za-z0-9-]{3,100}$",
    # User names: 3 to 15, a letter first, then letters, digits, dot, underscore or hyphen.
    "Snapchat": r"^[A-Za-z][A-Za-z0-9._-]{2,14}$",
}

# Presence and not-found texts shorter than this prove nothing unless they are markup.
TEXT_MIN_LENGTH = 5
MARKUP = re.compile(r"[<>=\"]")
