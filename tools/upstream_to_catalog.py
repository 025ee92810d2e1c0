#!/usr/bin/env python3
"""Builds assets/sites.json from the Sherlock and Maigret projects' public site lists.

    tools/upstream_to_catalog.py [--generated YYYY-MM-DD] SHERLOCK.json MAIGRET.json \\
        > assets/sites.json

The upstream lists are only a source of facts: this script chooses the sites, sorts them into
categories, marks the core set, converts the detection rules to the catalogue's keys and writes
the manual and excluded platforms, which neither list describes. The same inputs give the same
bytes. Everything it leaves out is reported on standard error with the reason, so a refresh can
be reviewed before it is committed.
"""

import argparse
import json
import re
import sys
from urllib.parse import urlsplit

from catalog_tables import (ADULT_SITES, ADULT_TAGS, BLOCK_DESCRIPTION, CATEGORIES, CORE, COUNTRIES,
                            CRIMINAL_TAGS, ERROR_URL_FIXES, EXCLUDED, GLOBAL_DESPITE_TAGS,
                            IDS, KEEP_MANUAL, LEFT_OUT, PROTECTION_REASONS, REGEX_REWRITES,
                            RENAME, SESSION_HEADERS, SITES_BY_CATEGORY, TAG_CATEGORIES,
                            UPSTREAMS, URL_FIXES)

# A handle that forms a host-name label: QUrl rejects labels over 63 characters, empty ones
# (two dots) and ones that begin or end with a hyphen, and a dot would change the host.
HOST_LABEL = r"[A-Za-z0-9](?:[A-Za-z0-9_-]{0,61}[A-Za-z0-9])?"

# What the program accepts as a handle: a claimed handle outside it could never be checked.
HANDLE = re.compile(r"^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$")

ORDINARY_HANDLES = ("alice", "john_doe", "abcd1234", "a1b2c3", "Z9")

TOKEN = re.compile(r"^[!#$%&'*+.^_`|~0-9A-Za-z-]+$")


class LeftOut(Exception):
    """An upstream entry that does not enter the catalogue; the message is the reason."""


# --- patterns ---------------------------------------------------------------------------------

def convert_regex(pattern, handle_in_host):
    """Python pattern -> ECMAScript pattern with the same meaning for handles, or LeftOut."""
    if pattern is not None:
        pattern = REGEX_REWRITES.get(pattern, pattern)
        try:
            re.compile(pattern)
        except re.error as e:
            raise LeftOut(f"pattern {pattern!r} does not compile upstream either ({e})")
        # Same meaning, ECMAScript spelling: \A and \Z are ^ and $ without the multiline flag,
        # {,n} is {0,n}, named groups lose the P.
        pattern = pattern.replace(r"\A", "^").replace(r"\Z", "$")
        pattern = re.sub(r"\{,(\d+)\}", r"{0,\1}", pattern)
        pattern = pattern.replace("(?P<", "(?<")
        if re.search(r"\(\?P=|\(\?[aiLmsux]|\\[Gz]|\(\?#|\(\?\(", pattern):
            raise LeftOut(f"pattern {pattern!r} has syntax ECMAScript lacks")
        # A hyphen after a range is literal in Python and an error in PCRE2: move it to the end.
        moved = re.sub(r"(\[[^\]]*?[A-Za-z0-9]-[A-Za-z0-9])-([^\]]+)\]", r"\1\2-]", pattern)
        if re.search(r"\[[^\]]*[A-Za-z0-9]-[A-Za-z0-9]-[^\]]", moved):
            raise LeftOut(f"pattern {pattern!r} has an ambiguous hyphen in a class")
        pattern = moved
    if handle_in_host:
        if pattern is None:
            pattern = f"^{HOST_LABEL}$"
        elif pattern.startswith("^") and pattern.endswith("$") and "|" not in pattern:
            pattern = f"^(?={HOST_LABEL}$){pattern[1:]}"
        else:
            raise LeftOut(f"pattern {pattern!r} on a host-name site is not anchored")
    return pattern


def matches(pattern, handle):
    return pattern is None or re.search(pattern, handle, re.ASCII) is not None


# --- addresses --------------------------------------------------------------------------------

def host_part(template):
    after = template.split("://", 1)[-1]
    return re.split(r"[/?#]", after, 1)[0]


def identity(template):
    """Host (without www.) and profile path: two sites with the same one are the same site."""
    parts = urlsplit(template.replace("{}", "\x00"))
    host = parts.netloc.lower().split("@")[-1]
    host = host[4:] if host.startswith("www.") else host
    path = parts.path.rstrip("/") or "/"
    key = host + path + ("?" + parts.query if parts.query else "")
    return key.replace("\x00", "{}")


def registrable_host(template):
    host = host_part(template).lower().split(":")[0]
    return host[4:] if host.startswith("www.") else host


def maigret_template(text, entry):
    """Maigret's {urlMain}/{urlSubpath}/{username} template -> ours with {} for the handle."""
    if text is None:
        return None
    main = entry.get("urlMain", "")
    if "{urlMain}" in text:
        if not main:
            raise LeftOut("its address names {urlMain}, which it does not have")
        rest = text.split("{urlMain}", 1)[1]
        if main.endswith("/") and (rest.startswith("/") or rest.startswith("{urlSubpath}/")):
            main = main[:-1]
        text = text.replace("{urlMain}", main)
    text = text.replace("{urlSubpath}", entry.get("urlSubpath", ""))
    text = text.replace("{username}", "{}")
    if re.search(r"[{}]", text.replace("{}", "")):
        raise LeftOut(f"address {text!r} has placeholders other than the handle")
    if not re.match(r"^https?://[^/?#]", text):
        raise LeftOut(f"address {text!r} is not an http or https address")
    if re.search(r"\.(onion|i2p)(?=[:/?#]|$)", host_part(text)):
        raise LeftOut("an onion or I2P address, reachable only through Tor or I2P")
    return text


# --- the two lists ----------------------------------------------------------------------------

def texts(value):
    if value is None:
        return []
    values = [value] if isinstance(value, str) else list(value)
    return [v for v in values if isinstance(v, str) and v]


def one_or_many(values):
    return values[0] if len(values) == 1 else values


def from_sherlock(name, entry, category_of, maigret_twins):
    if entry.get("isNSFW"):
        raise LeftOut("adult site")
    if entry.get("request_payload") is not None:
        raise LeftOut("the check needs a request body")
    if name in LEFT_OUT:
        raise LeftOut(LEFT_OUT[name])
    if entry.get("request_method", "GET").upper() not in ("GET", "HEAD"):
        raise LeftOut(f"the probe sends no body, so {entry['request_method']} would mislead")
    if any(header.lower() == "host" for header in entry.get("headers", {})):
        raise LeftOut("the check needs a Host header, which the probe never sends")
    if "{}" not in entry.get("url", ""):
        raise LeftOut("the profile address does not take the handle")
    url, url_main = URL_FIXES.get(name, (entry["url"], entry.get("urlMain")))
    twin = maigret_twins.get(identity(url))
    category = category_of.get(name) or (twin and twin["category"])
    if not category:
        raise LeftOut("no category: list it in SITES_BY_CATEGORY")

    display = RENAME.get(name, name)
    site = {"id": site_id(display), "name": display, "category": category}
    if site["id"] in CORE:
        site["core"] = True
    site["url"] = url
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
            raise LeftOut(f"error address {error_url!r} is not absolute")
        site["errorUrl"] = error_url
    in_host = any("{}" in host_part(t) for t in (entry["url"], entry.get("urlProbe", "")))
    pattern = convert_regex(entry.get("regexCheck"), in_host)
    if pattern is not None:
        site["regexCheck"] = pattern
    if "request_method" in entry:
        site["method"] = entry["request_method"].upper()
    if "headers" in entry:
        site["headers"] = entry["headers"]
    site["claimed"] = entry.get("username_claimed")
    # Sherlock does not say whom a site is for; Maigret's tags do, for the sites both list.
    if twin and twin.get("regions") and not site.get("core") and site["id"] not in \
            GLOBAL_DESPITE_TAGS and name not in GLOBAL_DESPITE_TAGS:
        site["regions"] = twin["regions"]
    site["source"] = "sherlock"
    return site


def maigret_category(tags):
    for tag, category in TAG_CATEGORIES:
        if tag in tags:
            return category
    return "other"


def maigret_regions(name, tags):
    if name in GLOBAL_DESPITE_TAGS:
        return []
    return sorted({t for t in tags if t in COUNTRIES})


def from_maigret(name, raw, engines):
    entry = {}
    if "engine" in raw:
        if raw["engine"] not in engines:
            raise LeftOut(f"unknown engine {raw['engine']!r}")
        entry.update(engines[raw["engine"]].get("site", {}))
    entry.update(raw)
    tags = set(entry.get("tags", []))

    if entry.get("disabled"):
        raise LeftOut("disabled upstream")
    if entry.get("type", "username") != "username":
        raise LeftOut(f"the identifier is not a handle ({entry['type']})")
    if tags & ADULT_TAGS:
        raise LeftOut("adult site")
    if name in ADULT_SITES:
        raise LeftOut("adult site (not tagged upstream)")
    if tags & CRIMINAL_TAGS:
        raise LeftOut("a forum for trading stolen data or accounts")
    if entry.get("protocol", "http") not in ("http", "https"):
        raise LeftOut(f"not a web address ({entry['protocol']})")
    for protection in entry.get("protection", []):
        if protection in PROTECTION_REASONS:
            raise LeftOut(PROTECTION_REASONS[protection])
    if "activation" in entry:
        raise LeftOut("needs an activation step (a token or cookie fetched first)")
    if entry.get("requestPayload") is not None or entry.get("request_payload") is not None:
        raise LeftOut("the check needs a request body")
    method = entry.get("requestMethod", "GET").upper()
    if method not in ("GET", "HEAD"):
        raise LeftOut(f"the probe sends no body, so {method} would mislead")
    if entry.get("similarSearch"):
        raise LeftOut("a name search that also matches similar names, not a profile address")
    headers = entry.get("headers", {})
    for header in headers:
        if SESSION_HEADERS.match(header):
            raise LeftOut(f"needs a fixed session cookie or key in the {header} header")
        if header.lower() == "host":
            raise LeftOut("the check needs a Host header, which the probe never sends")
        if not TOKEN.match(header) or not isinstance(headers[header], str) or \
                re.search(r"[\x00-\x08\x0a-\x1f\x7f]", headers[header]):
            raise LeftOut(f"header {header!r} is not a valid header")

    url = maigret_template(entry.get("url"), entry)
    if not url or "{}" not in url:
        raise LeftOut("the profile address does not take the handle")
    probe = maigret_template(entry.get("urlProbe"), entry)
    check = entry.get("checkType")
    # "{username}.host" names a site by its address; the host alone reads better.
    site = {"name": name.replace("{username}.", ""), "category": maigret_category(tags),
            "url": url}
    url_main = entry.get("urlMain")
    if url_main and "{" not in url_main and re.match(r"^https?://", url_main):
        site["urlMain"] = url_main
    if probe:
        site["probe"] = probe
    presence = texts(entry.get("presenseStrs")) + texts(entry.get("presenceStrs"))
    absence = texts(entry.get("absenceStrs"))
    if check == "status_code":
        site["errorType"] = "status_code"
    elif check == "message":
        if not presence and not absence:
            raise LeftOut("a text rule without any text")
        site["errorType"] = "message"
        if absence:
            site["errorMsg"] = one_or_many(absence)
        if presence:
            site["presence"] = one_or_many(presence)
    elif check == "response_url":
        error_url = maigret_template(entry.get("errorUrl"), entry)
        if not error_url:
            raise LeftOut("a redirect rule without the address absent profiles are sent to")
        site["errorType"] = "response_url"
        site["errorUrl"] = error_url
    else:
        raise LeftOut(f"no rule the probe supports (checkType {check!r})")
    in_host = any("{}" in host_part(t) for t in (url, probe or ""))
    pattern = convert_regex(entry.get("regexCheck"), in_host)
    if pattern is not None:
        site["regexCheck"] = pattern
    if method != "GET":
        site["method"] = method
    if headers:
        site["headers"] = headers
    site["claimed"] = entry.get("usernameClaimed")
    blocks = sorted(text for text, why in entry.get("errors", {}).items()
                    if text and BLOCK_DESCRIPTION.search(why))
    if blocks:
        site["blockMsg"] = one_or_many(blocks)
    regions = maigret_regions(name, tags)
    if regions:
        site["regions"] = regions
    site["source"] = "maigret"
    return site


def check_claimed(site):
    claimed = site.get("claimed")
    if not claimed:
        raise LeftOut("no claimed handle upstream")
    if not HANDLE.match(claimed):
        raise LeftOut(f"claimed handle {claimed!r} is not a handle the program accepts")
    if not matches(site.get("regexCheck"), claimed):
        raise LeftOut(f"claimed handle {claimed!r} fails its own pattern")
    if not any(matches(site.get("regexCheck"), h) for h in ORDINARY_HANDLES):
        raise LeftOut("its pattern takes no ordinary handle: the identifier is an account number")


# --- choosing ---------------------------------------------------------------------------------

def strength(site):
    """Presence texts beat not-found texts, which beat a bare status or redirect."""
    if site.get("presence"):
        return 2
    if site.get("errorMsg"):
        return 1
    return 0


def site_id(display):
    if display in IDS:
        return IDS[display]
    words = [w for w in re.split(r"[^A-Za-z0-9._-]+", display) if w]
    if not words:
        return ""
    return words[0] + "".join(w[:1].upper() + w[1:] for w in words[1:])


KEY_ORDER = ("id", "name", "category", "core", "url", "urlMain", "probe", "errorType", "errorMsg",
             "errorCode", "errorUrl", "presence", "blockMsg", "regexCheck", "method", "headers",
             "claimed", "regions", "source")

# The address stays the kept site's: the same host and path, perhaps another spelling.
RULE_KEYS = ("probe", "errorType", "errorMsg", "errorCode", "errorUrl", "presence",
             "regexCheck", "method", "headers", "claimed", "blockMsg")


def take_rule(kept, stronger):
    """The kept site's identity with the stronger entry's rule."""
    merged = {k: v for k, v in kept.items() if k not in RULE_KEYS and k != "source"}
    merged.update({k: v for k, v in stronger.items() if k in RULE_KEYS})
    merged["source"] = stronger["source"]
    if stronger.get("regions") and not merged.get("core") and "regions" not in merged:
        merged["regions"] = stronger["regions"]
    return merged


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("sherlock", help="Sherlock's data.json")
    parser.add_argument("maigret", help="Maigret's data.json (sites, engines, tags)")
    parser.add_argument("--generated", help="the date written as the catalogue's date")
    args = parser.parse_args(argv[1:])
    with open(args.sherlock, encoding="utf-8") as f:
        sherlock = json.load(f)
    with open(args.maigret, encoding="utf-8") as f:
        maigret = json.load(f)

    reasons = []
    notes = []

    def leave_out(source, name, why):
        reasons.append((source, name, str(why)))

    category_of = {}
    for category, names in SITES_BY_CATEGORY.items():
        for name in names:
            if name in category_of:
                raise SystemExit(f"{name} is listed in {category_of[name]} and {category}")
            category_of[name] = category

    manual_hosts = {h: i for i, hosts in KEEP_MANUAL.items() for h in hosts}

    def manual_row_of(template):
        host = registrable_host(template)
        for h, row in manual_hosts.items():
            if host == h or host.endswith("." + h):
                return row
        return None

    # Maigret first: its entries are also what tags the Sherlock sites both lists share.
    maigret_sites = []
    for name, raw in maigret.get("sites", {}).items():
        try:
            site = from_maigret(name, raw, maigret.get("engines", {}))
            row = manual_row_of(site["url"])
            if row:
                raise LeftOut(f"{row} stays a manual row")
            check_claimed(site)
            maigret_sites.append(site)
        except LeftOut as why:
            leave_out("maigret", name, why)
    maigret_twins = {}
    for site in maigret_sites:
        maigret_twins.setdefault(identity(site["url"]), site)

    sherlock_sites = []
    for name, entry in sherlock.items():
        if not isinstance(entry, dict):
            continue
        try:
            site = from_sherlock(name, entry, category_of, maigret_twins)
            check_claimed(site)
            sherlock_sites.append(site)
        except LeftOut as why:
            leave_out("sherlock", name, why)
    missing = sorted(set(category_of) - set(sherlock))
    if missing:
        print(f"note: no longer in Sherlock's list: {', '.join(missing)}", file=sys.stderr)

    # Manual rows that now have a sure rule become checked sites under their own id and name.
    excluded = []
    promoted = {}
    for entry in EXCLUDED:
        if entry["id"] in KEEP_MANUAL or "url" not in entry:
            excluded.append(entry)
            continue
        host = registrable_host(entry["url"])
        found = next((s for s in maigret_sites + sherlock_sites
                      if registrable_host(s.get("probe") or s["url"]) == host
                      or registrable_host(s["url"]) == host), None)
        if found is None:
            excluded.append(entry)
            continue
        promoted[id(found)] = entry

    # Sherlock's sites keep their place; a Maigret entry for the same address replaces the rule
    # when its rule is stronger, and is otherwise a duplicate.
    by_identity = {}
    by_name = {}
    chosen = []
    for site in sherlock_sites + maigret_sites:
        if id(site) in promoted:
            entry = promoted[id(site)]
            if site["url"] != entry["url"] and "probe" not in site:
                site["probe"] = site["url"]
            site.update(id=entry["id"], name=entry["name"], url=entry["url"],
                        category=entry["category"], urlMain=entry["urlMain"])
            if site.get("probe") == site["url"]:
                del site["probe"]
        key = identity(site["url"])
        name_key = (site["name"].lower(), registrable_host(site["url"]))
        index = by_identity.get(key, by_name.get(name_key))
        if index is None:
            by_identity[key] = by_name[name_key] = len(chosen)
            chosen.append(site)
            continue
        kept = chosen[index]
        if strength(site) > strength(kept):
            chosen[index] = take_rule(kept, site)
            notes.append(f"note: {kept['name']} ({kept['source']}) takes the stronger rule of "
                         f"{site['name']!r} ({site['source']})")
        else:
            leave_out(site["source"], site["name"],
                      f"duplicate of {kept['name']!r} ({kept['source']}), whose rule is at least as strong")

    # Ids: Sherlock's as they were; others from the name, made unique with the host.
    taken = {e["id"].lower() for e in excluded if "url" in e}
    sites = []
    for site in chosen:
        sid = site.get("id") or site_id(site["name"])
        if not sid or sid.lower() in taken:
            host_words = re.sub(r"[^A-Za-z0-9.-]+", "-", registrable_host(site["url"]))
            sid = f"{sid}@{host_words}" if sid else host_words
        if sid.lower() in taken:
            leave_out(site["source"], site["name"], f"its id {sid!r} is taken")
            continue
        taken.add(sid.lower())
        site["id"] = sid
        sites.append({k: site[k] for k in KEY_ORDER if k in site})

    order = {c[0]: i for i, c in enumerate(CATEGORIES)}
    sites.sort(key=lambda s: (order[s["category"]], s["name"].lower(), s["id"]))
    core = [s["id"] for s in sites if s.get("core")]
    if len(core) != len(CORE):
        raise SystemExit(f"{len(core)} core sites; missing: {sorted(set(CORE) - set(core))}")
    used = {s["category"] for s in sites}
    categories = [{"id": c, "name": n, "nameZh": z, "names": {"ru": r}}
                  for c, n, z, r in CATEGORIES if c in used]

    dumps = lambda value: json.dumps(value, ensure_ascii=False)
    sherlock_upstream = {k: v for k, v in UPSTREAMS[0].items() if k not in ("id", "copyright")}
    # One site per line keeps the diff of a refresh readable. The single "upstream" object is
    # what readers that know only one source take.
    out = ["{\n", f' "upstream": {dumps(sherlock_upstream)},\n',
           ' "upstreams": [\n  ' + ",\n  ".join(map(dumps, UPSTREAMS)) + "\n ],\n"]
    if args.generated:
        out.append(f' "generated": {dumps(args.generated)},\n')
    out += [' "categories": [\n  ' + ",\n  ".join(map(dumps, categories)) + "\n ],\n",
            ' "sites": [\n  ' + ",\n  ".join(map(dumps, sites)) + "\n ],\n",
            ' "excluded": [\n  ' + ",\n  ".join(map(dumps, excluded)) + "\n ]\n", "}\n"]
    sys.stdout.write("".join(out))

    for note in notes:
        print(note, file=sys.stderr)
    for source, name, why in sorted(reasons):
        print(f"left out: {source}: {name}: {why}", file=sys.stderr)
    count = lambda s: sum(1 for x in sites if x["source"] == s)
    print(f"{len(sites)} sites ({count('sherlock')} sherlock, {count('maigret')} maigret), "
          f"{len(core)} core, {len(categories)} categories, {len(excluded)} excluded, "
          f"{len(reasons)} left out", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
