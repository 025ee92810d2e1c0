#!/usr/bin/env python3
"""Builds assets/sites.json from the Sherlock project's public site list.

    tools/sherlock_to_catalog.py path/to/sherlock/data.json > assets/sites.json

The upstream list is only a source of facts: this script chooses the sites, sorts them into
categories, marks the core set, converts the detection rules to the catalogue's keys and writes
the manual and excluded platforms, which upstream does not describe. Everything it leaves out is
reported on standard error with the reason, so a refresh can be reviewed before it is committed.
"""

import datetime
import json
import re
import sys

UPSTREAM = {
    "name": "Sherlock",
    "url": "https://github.com/sherlock-project/sherlock",
    "license": "MIT",
}

CATEGORIES = [
    ("social", "Social networks", "社交网络"),
    ("developer", "Developer", "开发者"),
    ("security", "Security", "网络安全"),
    ("gaming", "Gaming", "游戏"),
    ("video", "Video and streaming", "视频与直播"),
    ("music", "Music and audio", "音乐与音频"),
    ("art", "Art and design", "艺术与设计"),
    ("photography", "Photography", "摄影"),
    ("writing", "Writing and blogs", "写作与博客"),
    ("forums", "Forums and communities", "论坛与社区"),
    ("business", "Business and work", "商务与职场"),
    ("shopping", "Shopping and deals", "购物与优惠"),
    ("finance", "Finance, crypto and creator support", "金融、加密货币与创作者赞助"),
    ("education", "Education and research", "教育与学术"),
    ("entertainment", "Books, film and anime", "书籍、影视与动漫"),
    ("hobbies", "Hobbies and making", "爱好与创客"),
    ("outdoors", "Sports, travel and outdoors", "运动、旅行与户外"),
    ("links", "Personal pages and link lists", "个人主页与链接页"),
]

# Upstream site name -> category id. Every kept site must be listed here.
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

# Upstream sites deliberately left out, with the reason (adult sites and sites whose check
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

# A handle that forms a host-name label: QUrl rejects labels over 63 characters, empty ones
# (two dots) and ones that begin or end with a hyphen, and a dot would change the host.
HOST_LABEL = r"[A-Za-z0-9](?:[A-Za-z0-9_-]{0,61}[A-Za-z0-9])?"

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
}
MANUAL_REASON_SAME_ANSWER = {
    "en": "The site answers the same way for present and absent profiles.",
    "zh": "无论资料是否存在，站点的响应都相同。",
}
MANUAL_REASON_NO_RULE = {
    "en": "The profile address is known, but no reliable automated rule tells a present "
          "profile from an absent one.",
    "zh": "资料页地址已知，但没有可靠的自动规则来判断资料是否存在。",
}
NO_ADDRESS_NUMERIC = {
    "en": "Profile addresses use a numeric or opaque account number, not the handle.",
    "zh": "资料页地址使用数字或随机账号标识，而不是用户名。",
}
NO_ADDRESS_PRIVATE = {
    "en": "There is no public profile page to look up by handle.",
    "zh": "没有可按用户名查找的公开资料页。",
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

REASONS_SKIPPED = []


def skip(name, why):
    REASONS_SKIPPED.append((name, why))


def site_id(display):
    if display in IDS:
        return IDS[display]
    words = [w for w in re.split(r"[^A-Za-z0-9._-]+", display) if w]
    return words[0] + "".join(w[:1].upper() + w[1:] for w in words[1:])


def host_part(template):
    after = template.split("://", 1)[-1]
    return re.split(r"[/?#]", after, 1)[0]


def convert_regex(name, pattern, handle_in_host):
    pattern = REGEX_REWRITES.get(pattern, pattern)
    if pattern is not None and re.search(r"\(\?<[=!]|\(\?P|\(\?[aiLmsux]|\\[AZ]|\{,", pattern):
        skip(name, f"pattern {pattern!r} has syntax ECMAScript lacks")
        return None, False
    if pattern is not None and re.search(r"\[[^\]]*[A-Za-z0-9]-[A-Za-z0-9]-[^\]]", pattern):
        skip(name, f"pattern {pattern!r} has an ambiguous hyphen in a class")
        return None, False
    if handle_in_host:
        if pattern is None:
            pattern = f"^{HOST_LABEL}$"
        elif pattern.startswith("^") and pattern.endswith("$"):
            pattern = f"^(?={HOST_LABEL}$){pattern[1:]}"
        else:
            skip(name, f"unanchored pattern {pattern!r} on a host-name site")
            return None, False
    return pattern, True


def convert(name, entry, category):
    display = RENAME.get(name, name)
    site = {"id": site_id(display), "name": display, "category": category}
    if site["id"] in CORE:
        site["core"] = True
    site["url"], url_main = URL_FIXES.get(name, (entry["url"], entry.get("urlMain")))
    if url_main:
        site["urlMain"] = url_main
    if "urlProbe" in entry:
        site["probe"] = entry["urlProbe"]
    site["errorType"] = entry["errorType"]
    for key in ("errorMsg", "errorCode"):
        if key in entry:
            site[key] = entry[key]
    if "errorUrl" in entry:
        error_url = ERROR_URL_FIXES.get(name, entry["errorUrl"])
        if "://" not in error_url:
            skip(name, f"error address {error_url!r} is not absolute")
            return None
        site["errorUrl"] = error_url
    in_host = any("{}" in host_part(t) for t in (entry["url"], entry.get("urlProbe", "")))
    pattern, ok = convert_regex(name, entry.get("regexCheck"), in_host)
    if not ok:
        return None
    if pattern is not None:
        site["regexCheck"] = pattern
    if "request_method" in entry:
        site["method"] = entry["request_method"].upper()
    if "headers" in entry:
        site["headers"] = entry["headers"]
    claimed = entry.get("username_claimed")
    if claimed:
        if pattern is not None and not re.search(pattern, claimed, re.ASCII):
            # The check tool could only report it as skipped.
            print(f"note: {name}: claimed handle {claimed!r} fails its pattern, dropped",
                  file=sys.stderr)
        else:
            site["claimed"] = claimed
    return site


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        upstream = json.load(f)

    category_of = {}
    for category, names in SITES_BY_CATEGORY.items():
        for name in names:
            if name in category_of:
                raise SystemExit(f"{name} is listed in {category_of[name]} and {category}")
            category_of[name] = category

    sites = []
    for name, entry in upstream.items():
        if not isinstance(entry, dict):
            continue
        if entry.get("isNSFW"):
            skip(name, "adult site")
            continue
        if entry.get("request_payload") is not None:
            skip(name, "the check needs a request body")
            continue
        if name in LEFT_OUT:
            skip(name, LEFT_OUT[name])
            continue
        if entry.get("request_method", "GET").upper() not in ("GET", "HEAD"):
            skip(name, f"the probe sends no body, so {entry['request_method']} would mislead")
            continue
        if any(header.lower() == "host" for header in entry.get("headers", {})):
            skip(name, "the check needs a Host header, which the probe never sends")
            continue
        if "{}" not in entry.get("url", ""):
            skip(name, "the profile address does not take the handle")
            continue
        if name not in category_of:
            raise SystemExit(f"no category for upstream site {name!r}: add it to the script")
        site = convert(name, entry, category_of[name])
        if site:
            sites.append(site)
    missing = sorted(set(category_of) - {n for n in upstream})
    if missing:
        print(f"note: no longer upstream: {', '.join(missing)}", file=sys.stderr)

    order = {c[0]: i for i, c in enumerate(CATEGORIES)}
    sites.sort(key=lambda s: (order[s["category"]], s["name"].lower()))

    ids = [s["id"].lower() for s in sites] + [e["id"] for e in EXCLUDED if "url" in e]
    duplicates = sorted({i for i in ids if ids.count(i) > 1})
    if duplicates:
        raise SystemExit(f"duplicate ids: {duplicates}")
    core = [s["id"] for s in sites if s.get("core")]
    if len(core) != 45:
        raise SystemExit(f"{len(core)} core sites; missing: {sorted(set(CORE) - set(core))}")

    dumps = lambda value: json.dumps(value, ensure_ascii=False)
    categories = [{"id": c, "name": n, "nameZh": z} for c, n, z in CATEGORIES]
    # One site per line keeps the diff of a refresh readable.
    sys.stdout.write(
        "{\n"
        f' "upstream": {dumps(UPSTREAM)},\n'
        f' "generated": {dumps(datetime.date.today().isoformat())},\n'
        ' "categories": [\n  ' + ",\n  ".join(map(dumps, categories)) + "\n ],\n"
        ' "sites": [\n  ' + ",\n  ".join(map(dumps, sites)) + "\n ],\n"
        ' "excluded": [\n  ' + ",\n  ".join(map(dumps, EXCLUDED)) + "\n ]\n"
        "}\n")

    for name, why in REASONS_SKIPPED:
        print(f"left out: {name}: {why}", file=sys.stderr)
    print(f"{len(sites)} sites, {len(core)} core, {len(CATEGORIES)} categories, "
          f"{len(EXCLUDED)} excluded", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
