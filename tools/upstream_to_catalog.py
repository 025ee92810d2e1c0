#!/usr/bin/env python3
"""Builds assets/sites.json from the Sherlock and Maigret projects' public site lists.

    tools/upstream_to_catalog.py > assets/sites.json
    tools/upstream_to_catalog.py --check
    tools/upstream_to_catalog.py [--generated YYYY-MM-DD] SHERLOCK.json MAIGRET.json

The lists are read from the copies in tools/catalogue/upstream/ unless named. They are only a
source of facts: this script chooses the sites, sorts them into categories, marks the core set,
converts the detection rules to the catalogue's keys, refuses texts that prove nothing and writes
the manual and excluded platforms, which neither list describes. The same inputs give the same
bytes. Everything it leaves out is reported on standard error with the reason, then a summary,
so a refresh can be reviewed before it is committed. --check rebuilds the catalogue and compares
it with assets/sites.json: exit 0 when they are the same bytes, 1 otherwise.
"""

import argparse
import json
import os
import re
import sys
from urllib.parse import urlsplit

import catalog_evidence
import catalog_summary
from catalog_tables import (ADULT_BLOCK, ADULT_SITES, ADULT_TAGS, BLOCK_DESCRIPTION, CATEGORIES,
                            CORE, CORE_PATTERNS, COUNTRIES, CRIMINAL_TAGS, ERROR_URL_FIXES,
                            EXCLUDED, FREE_SITE_HOSTS, GENERATED, GLOBAL_PLATFORM_HOSTS, HOST_ALIASES, IDS,
                            KEEP_MANUAL, LEFT_OUT, NOT_PROFILE_ADDRESS, NOT_PROFILES,
                            PROFILE_SUFFIXES, PROTECTION_REASONS, REGEX_REWRITES,
                            REGION_CORRECTIONS, RENAME, SESSION_HEADERS, SITES_BY_CATEGORY,
                            TAG_CATEGORIES, TLD_COUNTRY, TWIN_GATES, UPSTREAMS, URL_FIXES,
                            VANITY_TLDS)
from catalog_evidence import as_list, one_or_many

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
UPSTREAM_DIR = os.path.join(HERE, "catalogue", "upstream")
CATALOGUE = os.path.join(ROOT, "assets", "sites.json")

# A handle that forms a host-name label: QUrl rejects labels over 63 characters, empty ones
# (two dots) and ones that begin or end with a hyphen, and a dot would change the host.
HOST_LABEL = r"[A-Za-z0-9](?:[A-Za-z0-9_-]{0,61}[A-Za-z0-9])?"

# What the program accepts as a handle: a claimed handle outside it could never be checked.
HANDLE = re.compile(r"^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$")

ORDINARY_HANDLES = ("alice", "john_doe", "abcd1234", "a1b2c3", "Z9")

TOKEN = re.compile(r"^[!#$%&'*+.^_`|~0-9A-Za-z-]+$")


class LeftOut(Exception):
    """An upstream entry that does not enter the catalogue; the message is the reason, the kind
    what the summary counts it under (the reason itself unless it names particulars)."""

    def __init__(self, why, kind=None):
        super().__init__(why)
        self.kind = kind or why


# --- patterns ---------------------------------------------------------------------------------

def convert_regex(pattern, handle_in_host):
    """Python pattern -> ECMAScript pattern with the same meaning for handles, or LeftOut."""
    if pattern is not None:
        pattern = REGEX_REWRITES.get(pattern, pattern)
        try:
            re.compile(pattern)
        except re.error as e:
            raise LeftOut(f"pattern {pattern!r} does not compile upstream either ({e})",
                          "a pattern that does not convert")
        # Same meaning, ECMAScript spelling: \A and \Z are ^ and $ without the multiline flag,
        # {,n} is {0,n}, named groups lose the P.
        pattern = pattern.replace(r"\A", "^").replace(r"\Z", "$")
        pattern = re.sub(r"\{,(\d+)\}", r"{0,\1}", pattern)
        pattern = pattern.replace("(?P<", "(?<")
        if re.search(r"\(\?P=|\(\?[aiLmsux]|\\[Gz]|\(\?#|\(\?\(", pattern):
            raise LeftOut(f"pattern {pattern!r} has syntax ECMAScript lacks",
                          "a pattern that does not convert")
        # A hyphen after a range is literal in Python and an error in PCRE2: move it to the end.
        moved = re.sub(r"(\[[^\]]*?[A-Za-z0-9]-[A-Za-z0-9])-([^\]]+)\]", r"\1\2-]", pattern)
        if re.search(r"\[[^\]]*[A-Za-z0-9]-[A-Za-z0-9]-[^\]]", moved):
            raise LeftOut(f"pattern {pattern!r} has an ambiguous hyphen in a class",
                          "a pattern that does not convert")
        pattern = moved
    if handle_in_host:
        if pattern is None:
            pattern = f"^{HOST_LABEL}$"
        elif pattern.startswith("^") and pattern.endswith("$") and "|" not in pattern:
            pattern = f"^(?={HOST_LABEL}$){pattern[1:]}"
        else:
            raise LeftOut(f"pattern {pattern!r} on a host-name site is not anchored",
                          "a pattern that does not convert")
    return pattern


def matches(pattern, handle):
    return pattern is None or re.search(pattern, handle, re.ASCII) is not None


# --- addresses --------------------------------------------------------------------------------

def host_part(template):
    after = template.split("://", 1)[-1]
    return re.split(r"[/?#]", after, 1)[0]


def identity(template):
    """Host (without www.) and profile path: two sites with the same one are the same site. A
    path that goes on after the handle with another view of the profile (/u/{}/summary) is the
    profile's path."""
    parts = urlsplit(template.replace("{}", "\x00"))
    host = parts.netloc.lower().split("@")[-1]
    host = host[4:] if host.startswith("www.") else host
    host = HOST_ALIASES.get(host, host)
    segments = parts.path.rstrip("/").split("/")
    while len(segments) > 1 and "\x00" not in segments[-1] and \
            any("\x00" in s for s in segments) and segments[-1].lower() in PROFILE_SUFFIXES:
        segments.pop()
    path = "/".join(segments) or "/"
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
            raise LeftOut("its address names {urlMain}, which it does not have",
                          "an address that does not convert")
        rest = text.split("{urlMain}", 1)[1]
        if main.endswith("/") and (rest.startswith("/") or rest.startswith("{urlSubpath}/")):
            main = main[:-1]
        text = text.replace("{urlMain}", main)
    text = text.replace("{urlSubpath}", entry.get("urlSubpath", ""))
    text = text.replace("{username}", "{}")
    if re.search(r"[{}]", text.replace("{}", "")):
        raise LeftOut(f"address {text!r} has placeholders other than the handle",
                      "an address that does not convert")
    if not re.match(r"^https?://[^/?#]", text):
        raise LeftOut(f"address {text!r} is not an http or https address",
                      "an address that does not convert")
    if re.search(r"\.(onion|i2p)(?=[:/?#]|$)", host_part(text)):
        raise LeftOut("an onion or I2P address, reachable only through Tor or I2P")
    return text


# --- the two lists ----------------------------------------------------------------------------

def texts(value):
    return [v for v in as_list(value) if isinstance(v, str)]


def sherlock_gates(name, entry):
    """What keeps a Sherlock entry out before its rule is read."""
    if entry.get("isNSFW") or name in ADULT_SITES:
        raise LeftOut("adult site")
    if entry.get("request_payload") is not None:
        raise LeftOut("the check needs a request body")
    if name in LEFT_OUT:
        raise LeftOut(LEFT_OUT[name], "left out by hand")
    if name in NOT_PROFILES:
        raise LeftOut(f"not a handle's profile: {NOT_PROFILES[name]}", "not a handle's profile")
    if entry.get("request_method", "GET").upper() not in ("GET", "HEAD"):
        raise LeftOut(f"the probe sends no body, so {entry['request_method']} would mislead",
                      "the check needs another method than GET or HEAD")
    check_headers(entry.get("headers", {}))
    if "{}" not in entry.get("url", ""):
        raise LeftOut("the profile address does not take the handle")


def check_headers(headers):
    for header in headers:
        if SESSION_HEADERS.match(header):
            raise LeftOut(f"needs a fixed session cookie or key in the {header} header",
                          "needs a fixed session cookie or key")
        if header.lower() == "host":
            raise LeftOut("the check needs a Host header, which the probe never sends")
        if not TOKEN.match(header) or not isinstance(headers[header], str) or \
                re.search(r"[\x00-\x08\x0a-\x1f\x7f]", headers[header]):
            raise LeftOut(f"header {header!r} is not a valid header", "an invalid header")


def from_sherlock(name, entry, category_of, maigret_twins):
    sherlock_gates(name, entry)
    url, url_main = URL_FIXES.get(name, (entry["url"], entry.get("urlMain")))
    twin = maigret_twins.get(identity(url))
    category = category_of.get(name) or (twin and twin["category"])
    if not category:
        raise LeftOut("no category: list it in SITES_BY_CATEGORY")

    display = RENAME.get(name, name)
    site = {"id": site_id(display), "name": display, "upstreamName": name, "category": category}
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
            raise LeftOut(f"error address {error_url!r} is not absolute",
                          "an error address that is not absolute")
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
    site["source"] = "sherlock"
    return site


def maigret_category(tags):
    for tag, category in TAG_CATEGORIES:
        if tag in tags:
            return category
    return "other"


def country_tags(tags):
    return sorted({t for t in tags if t in COUNTRIES})


def with_engine(raw, engines):
    entry = {}
    if "engine" in raw:
        if raw["engine"] not in engines:
            raise LeftOut(f"unknown engine {raw['engine']!r}", "an unknown engine")
        entry.update(engines[raw["engine"]].get("site", {}))
    entry.update(raw)
    return entry


def maigret_gates(name, entry):
    """What keeps a Maigret entry out before its rule is read."""
    tags = set(entry.get("tags", []))
    if entry.get("disabled"):
        raise LeftOut("disabled upstream")
    if entry.get("type", "username") != "username":
        raise LeftOut(f"the identifier is not a handle ({entry['type']})",
                      "the identifier is not a handle")
    blocks = " ".join(f"{text} {why}" for text, why in entry.get("errors", {}).items())
    if tags & ADULT_TAGS or name in ADULT_SITES or ADULT_BLOCK.search(blocks):
        raise LeftOut("adult site")
    if tags & CRIMINAL_TAGS:
        raise LeftOut("a forum for trading stolen data or accounts")
    if name in NOT_PROFILES:
        raise LeftOut(f"not a handle's profile: {NOT_PROFILES[name]}", "not a handle's profile")
    if entry.get("protocol", "http") not in ("http", "https"):
        raise LeftOut(f"not a web address ({entry['protocol']})", "not a web address")
    for protection in entry.get("protection", []):
        if protection in PROTECTION_REASONS:
            raise LeftOut(PROTECTION_REASONS[protection])
    if "activation" in entry:
        raise LeftOut("needs an activation step (a token or cookie fetched first)")
    if entry.get("requestPayload") is not None or entry.get("request_payload") is not None:
        raise LeftOut("the check needs a request body")
    method = entry.get("requestMethod", "GET").upper()
    if method not in ("GET", "HEAD"):
        raise LeftOut(f"the probe sends no body, so {method} would mislead",
                      "the check needs another method than GET or HEAD")
    if entry.get("similarSearch"):
        raise LeftOut("a name search that also matches similar names, not a profile address")
    check_headers(entry.get("headers", {}))
    return method


def maigret_rule(entry, site):
    """Maigret's checkType and texts -> the catalogue's rule keys, written into site."""
    check = entry.get("checkType")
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
        raise LeftOut(f"no rule the probe supports (checkType {check!r})",
                      "no rule the probe supports")


def from_maigret(name, raw, engines):
    entry = with_engine(raw, engines)
    method = maigret_gates(name, entry)
    tags = set(entry.get("tags", []))
    url = maigret_template(entry.get("url"), entry)
    if not url or "{}" not in url:
        raise LeftOut("the profile address does not take the handle")
    probe = maigret_template(entry.get("urlProbe"), entry)
    # "{username}.host" names a site by its address; the host alone reads better.
    site = {"name": name.replace("{username}.", ""), "upstreamName": name,
            "category": maigret_category(tags), "url": url}
    url_main = entry.get("urlMain")
    if url_main and "{" not in url_main and re.match(r"^https?://", url_main):
        site["urlMain"] = url_main
    if probe:
        site["probe"] = probe
    maigret_rule(entry, site)
    in_host = any("{}" in host_part(t) for t in (url, probe or ""))
    pattern = convert_regex(entry.get("regexCheck"), in_host)
    if pattern is not None:
        site["regexCheck"] = pattern
    if method != "GET":
        site["method"] = method
    if entry.get("headers"):
        site["headers"] = entry["headers"]
    site["claimed"] = entry.get("usernameClaimed")
    blocks = sorted(text for text, why in entry.get("errors", {}).items()
                    if text and BLOCK_DESCRIPTION.search(why))
    if blocks:
        site["blockMsg"] = one_or_many(blocks)
    if country_tags(tags):
        site["regions"] = country_tags(tags)
    site["source"] = "maigret"
    return site


def check_claimed(site):
    claimed = site.get("claimed")
    if not claimed:
        raise LeftOut("no claimed handle upstream")
    if not HANDLE.match(claimed):
        raise LeftOut(f"claimed handle {claimed!r} is not a handle the program accepts",
                      "a claimed handle the program does not accept")
    if not matches(site.get("regexCheck"), claimed):
        raise LeftOut(f"claimed handle {claimed!r} fails its own pattern",
                      "a claimed handle that fails its own pattern")
    if not any(matches(site.get("regexCheck"), h) for h in ORDINARY_HANDLES):
        raise LeftOut("its pattern takes no ordinary handle: the identifier is an account number")


# --- what an address says ---------------------------------------------------------------------

def embedded_manual_row(template):
    """The by-hand row whose platform the address reaches, as its host or inside a lookup."""
    rest = template.split("://", 1)[-1].lower()
    for row, hosts in KEEP_MANUAL.items():
        for host in hosts:
            if re.search(rf"(^|[/.@=]){re.escape(host)}([/:?#]|$)", rest):
                return row
    return None


def not_a_profile(template):
    parts = urlsplit(template)
    where = parts.path + ("?" + parts.query if parts.query else "")
    found = NOT_PROFILE_ADDRESS.search(where)
    return found.group(0) if found else None


def address_gates(site):
    row = embedded_manual_row(site["url"])
    if row:
        raise LeftOut(f"{row} stays a manual row", "a by-hand platform's address")
    what = not_a_profile(site["url"])
    if what:
        raise LeftOut(f"not a handle's profile: the address is a {what!r} address",
                      "not a handle's profile")


def prove_texts(site, run):
    """Keeps the texts that prove something; a site left with none falls back on upstream's
    status or redirect rule, and is left out without one. Core sites keep their rule: some read
    an API or a feed, where an HTML page is itself the sign of absence."""
    if site.get("core"):
        for key, text, why in catalog_evidence.refusals(site, run.pages):
            run.notes.append(f"note: core site {site['name']} keeps its {key} {text!r} ({why})")
        return
    for key, text, why in catalog_evidence.keep_proving_texts(site, run.pages):
        run.refused.append((site["source"], site["upstreamName"], key, text, why))
    if site["errorType"] != "message" or site.get("presence") or site.get("errorMsg"):
        return
    if site.get("errorCode"):
        site["errorType"] = "status_code"
    elif site.get("errorUrl"):
        site["errorType"] = "response_url"
    else:
        raise LeftOut("no presence or not-found text that proves anything")


# --- regions ----------------------------------------------------------------------------------

def domain_country(template):
    """The country a site's domain names, or None for platforms and free-site hosts."""
    host = registrable_host(template).split("{}.")[-1]
    if any(host == h or host.endswith("." + h) for h in GLOBAL_PLATFORM_HOSTS | FREE_SITE_HOSTS):
        return None
    tld = host.rsplit(".", 1)[-1]
    code = TLD_COUNTRY.get(tld, tld)
    if tld in VANITY_TLDS or code not in COUNTRIES:
        return None
    return code


def regions_of(site, twin_tags):
    """Whom a site serves: a correction row, else its own or its twins' country tags, else its
    domain's country."""
    if site.get("core"):
        return []
    for key in (site["upstreamName"], site["id"], site["name"]):
        if key in REGION_CORRECTIONS:
            return REGION_CORRECTIONS[key][0]
    tags = sorted(set(site.get("regions", [])) | set(twin_tags))
    if tags:
        return tags
    country = domain_country(site["url"])
    return [country] if country else []


# --- across the lists -------------------------------------------------------------------------

def raw_maigret_addresses(raw, engines):
    """The profile, probe and main addresses of an entry, whether or not it converts."""
    try:
        entry = with_engine(raw, engines)
    except LeftOut:
        entry = raw
    addresses = [raw.get("urlMain")]
    for key in ("url", "urlProbe"):
        try:
            addresses.append(maigret_template(entry.get(key), entry))
        except LeftOut:
            pass
    return [a for a in addresses if a and "://" in a]


def maigret_index(maigret):
    """Every Maigret entry, enabled or not, by each host it names: (name, identity, gate or
    None, countries)."""
    engines = maigret.get("engines", {})
    by_host = {}
    for name, raw in maigret.get("sites", {}).items():
        addresses = raw_maigret_addresses(raw, engines)
        if not addresses:
            continue
        gates = ["disabled"] if raw.get("disabled") else []
        gates += [p for p in raw.get("protection", []) if p in TWIN_GATES]
        gate = TWIN_GATES[gates[0]] if gates else None
        record = (name, identity(addresses[-1] if len(addresses) == 1 else addresses[1]), gate,
                  country_tags(raw.get("tags", [])))
        for host in {registrable_host(a) for a in addresses}:
            by_host.setdefault(host, []).append(record)
    return by_host


def sherlock_index(sherlock):
    """Every Sherlock entry by each host it names, gated when it needs a fixed session."""
    by_host = {}
    for name, entry in sherlock.items():
        if not isinstance(entry, dict) or "://" not in entry.get("url", ""):
            continue
        gate = next((f"needs a fixed session cookie or key in the {h} header"
                     for h in entry.get("headers", {}) if SESSION_HEADERS.match(h)), None)
        record = (name, identity(entry["url"]), gate, [])
        addresses = [entry.get(k) for k in ("url", "urlProbe", "urlMain")]
        for host in {registrable_host(a) for a in addresses if a and "://" in a}:
            by_host.setdefault(host, []).append(record)
    return by_host


def entries_at(site, index):
    """The other list's entries at the hosts of the site's profile and probe addresses."""
    entries = {}
    for address in (site["url"], site.get("probe")):
        for record in index.get(registrable_host(address), []) if address else []:
            entries[record[0]] = record
    return [entries[name] for name in sorted(entries)]


def twin_gate(site, other_list, index, run):
    """Leaves the site out when every entry the other list has at its host is unusable."""
    host = registrable_host(site["url"])
    entries = entries_at(site, index)
    gates = {gate for _, _, gate, _ in entries}
    if not entries or None in gates:
        return
    gates = sorted(gates)
    why = f"every {other_list} entry at {host} is gated: {'; '.join(gates)}"
    if site.get("core"):
        run.notes.append(f"note: core site {site['name']} kept although {why}")
        run.core_gated.append(site["id"])
        return
    raise LeftOut(why, "the other list's entries at its host are disabled or protected")


def twin_countries(site, index):
    """The other list's country tags for the site: its twin's at the same profile address,
    else those of every entry at its host, gated or not."""
    entries = entries_at(site, index)
    key = identity(site["url"])
    same = [tags for _, ident, _, tags in entries if ident == key]
    tags = same if same else [tags for _, _, _, tags in entries]
    return sorted({t for group in tags for t in group})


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
             "errorCode", "errorUrl", "presence", "blockMsg", "matchCase", "regexCheck", "method",
             "headers", "claimed", "regions", "source")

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


class Run:
    """What one conversion reports besides the catalogue."""

    def __init__(self, pages):
        self.pages = pages
        self.reasons = []     # (source, name, why, kind)
        self.notes = []
        self.refused = []     # (source, name, key, text, why)
        self.core_gated = []

    def leave_out(self, source, name, why):
        kind = why.kind if isinstance(why, LeftOut) else str(why)
        self.reasons.append((source, name, str(why), kind))


def categories_by_name():
    category_of = {}
    for category, names in SITES_BY_CATEGORY.items():
        for name in names:
            if name in category_of:
                raise SystemExit(f"{name} is listed in {category_of[name]} and {category}")
            category_of[name] = category
    return category_of


def convert_maigret(maigret, sherlock_by_host, run):
    sites = []
    for name, raw in maigret.get("sites", {}).items():
        try:
            site = from_maigret(name, raw, maigret.get("engines", {}))
            address_gates(site)
            twin_gate(site, "Sherlock", sherlock_by_host, run)
            check_claimed(site)
            prove_texts(site, run)
            sites.append(site)
        except LeftOut as why:
            run.leave_out("maigret", name, why)
    return sites


def convert_sherlock(sherlock, maigret_sites, maigret_by_host, run):
    category_of = categories_by_name()
    twins = {}
    for site in maigret_sites:
        twins.setdefault(identity(site["url"]), site)
    sites = []
    for name, entry in sherlock.items():
        if not isinstance(entry, dict):
            continue
        try:
            site = from_sherlock(name, entry, category_of, twins)
            address_gates(site)
            twin_gate(site, "Maigret", maigret_by_host, run)
            check_claimed(site)
            prove_texts(site, run)
            site["twinRegions"] = twin_countries(site, maigret_by_host)
            sites.append(site)
        except LeftOut as why:
            run.leave_out("sherlock", name, why)
    missing = sorted(set(category_of) - set(sherlock))
    if missing:
        run.notes.append(f"note: no longer in Sherlock's list: {', '.join(missing)}")
    return sites


def promote_manual_rows(candidates):
    """Manual rows that now have a sure rule become checked sites under their own id and name.
    Returns the rows that stay excluded and {id(site): row} for the promoted ones."""
    excluded = []
    promoted = {}
    for entry in EXCLUDED:
        if entry["id"] in KEEP_MANUAL or "url" not in entry:
            excluded.append(entry)
            continue
        host = registrable_host(entry["url"])
        found = next((s for s in candidates
                      if registrable_host(s.get("probe") or s["url"]) == host
                      or registrable_host(s["url"]) == host), None)
        if found is None:
            excluded.append(entry)
            continue
        promoted[id(found)] = entry
    return excluded, promoted


def take_manual_identity(site, entry):
    if site["url"] != entry["url"] and "probe" not in site:
        site["probe"] = site["url"]
    site.update(id=entry["id"], name=entry["name"], url=entry["url"],
                category=entry["category"], urlMain=entry["urlMain"])
    if site.get("probe") == site["url"]:
        del site["probe"]


def merge_duplicates(sites, promoted, run):
    """Sherlock's sites keep their place; an entry for the same profile replaces the rule when
    its rule is stronger, and is otherwise a duplicate."""
    by_identity = {}
    by_name = {}
    chosen = []
    for site in sites:
        if id(site) in promoted:
            take_manual_identity(site, promoted[id(site)])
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
            run.notes.append(f"note: {kept['name']} ({kept['source']}) takes the stronger rule "
                             f"of {site['name']!r} ({site['source']})")
        else:
            run.leave_out(site["source"], site["upstreamName"], LeftOut(
                f"duplicate of {kept['name']!r} ({kept['source']}), whose rule is at least as "
                "strong", "a duplicate of another site"))
    return chosen


def finish_sites(chosen, excluded, run):
    """Ids (Sherlock's as they were, others from the name, made unique with the host), regions,
    core patterns and the catalogue's key order."""
    taken = {e["id"].lower() for e in excluded if "url" in e}
    sites = []
    for site in chosen:
        sid = site.get("id") or site_id(site["name"])
        if not sid or sid.lower() in taken:
            host_words = re.sub(r"[^A-Za-z0-9.-]+", "-", registrable_host(site["url"]))
            sid = f"{sid}@{host_words}" if sid else host_words
        if sid.lower() in taken:
            run.leave_out(site["source"], site["upstreamName"],
                          LeftOut(f"its id {sid!r} is taken", "its id is taken"))
            continue
        taken.add(sid.lower())
        site["id"] = sid
        site["regions"] = regions_of(site, site.get("twinRegions", []))
        if site["id"] in CORE_PATTERNS and site.get("core"):
            site["regexCheck"] = CORE_PATTERNS[site["id"]]
        if catalog_evidence.has_texts(site):
            site["matchCase"] = True
        sites.append({k: site[k] for k in KEY_ORDER if k in site and site[k] != []})
    named = {n for s in chosen for n in (s["upstreamName"], s["id"], s["name"])}
    unused = sorted(set(REGION_CORRECTIONS) - named)
    if unused:
        run.notes.append(f"note: region corrections for no site of the catalogue: "
                         f"{', '.join(unused)}")
    order = {c: i for i, c in enumerate(CATEGORIES)}
    sites.sort(key=lambda s: (order[s["category"]], s["name"].lower(), s["id"]))
    core = [s["id"] for s in sites if s.get("core")]
    if len(core) != len(CORE):
        raise SystemExit(f"{len(core)} core sites; missing: {sorted(set(CORE) - set(core))}")
    return sites


def render(sites, excluded, generated):
    """The catalogue's text: one site per line keeps the diff of a refresh readable."""
    used = {s["category"] for s in sites}
    categories = [{"id": c, "name": n["en"], "nameZh": n["zh"], "names": {"ru": n["ru"]}}
                  for c, n in CATEGORIES.items() if c in used]
    dumps = lambda value: json.dumps(value, ensure_ascii=False)
    # The single "upstream" object is what readers that know only one source take.
    sherlock_upstream = {k: v for k, v in UPSTREAMS[0].items() if k not in ("id", "copyright")}
    out = ["{\n", f' "upstream": {dumps(sherlock_upstream)},\n',
           ' "upstreams": [\n  ' + ",\n  ".join(map(dumps, UPSTREAMS)) + "\n ],\n"]
    if generated:
        out.append(f' "generated": {dumps(generated)},\n')
    out += [' "categories": [\n  ' + ",\n  ".join(map(dumps, categories)) + "\n ],\n",
            ' "sites": [\n  ' + ",\n  ".join(map(dumps, sites)) + "\n ],\n",
            ' "excluded": [\n  ' + ",\n  ".join(map(dumps, excluded)) + "\n ]\n", "}\n"]
    return "".join(out)


def convert(sherlock, maigret, generated, pages):
    """(catalogue text, sites, Run) for the two lists."""
    run = Run(pages)
    maigret_sites = convert_maigret(maigret, sherlock_index(sherlock), run)
    sherlock_sites = convert_sherlock(sherlock, maigret_sites, maigret_index(maigret), run)
    excluded, promoted = promote_manual_rows(maigret_sites + sherlock_sites)
    chosen = merge_duplicates(sherlock_sites + maigret_sites, promoted, run)
    sites = finish_sites(chosen, excluded, run)
    return render(sites, excluded, generated), sites, run


# --- the command ------------------------------------------------------------------------------

def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("sherlock", nargs="?", help="Sherlock's data.json",
                        default=os.path.join(UPSTREAM_DIR, "sherlock-data.json"))
    parser.add_argument("maigret", nargs="?", help="Maigret's data.json (sites, engines, tags)",
                        default=os.path.join(UPSTREAM_DIR, "maigret-data.json"))
    parser.add_argument("--generated", default=GENERATED,
                        help="the date written as the catalogue's date")
    parser.add_argument("--neutral", default=catalog_evidence.NEUTRAL_DIR,
                        help="the folder of pages that show no profile")
    parser.add_argument("--check", nargs="?", const=CATALOGUE, metavar="CATALOGUE",
                        help="compare with the catalogue (assets/sites.json) instead of writing")
    return parser.parse_args(argv[1:])


def check(text, path):
    """0 when the file holds exactly text, else 1 with a short account of the difference."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            committed = f.read()
    except OSError as e:
        print(f"{path}: {e.strerror}", file=sys.stderr)
        return 1
    if committed == text:
        print(f"{path} is what the converter makes", file=sys.stderr)
        return 0
    print(f"{path} is not what the converter makes:", file=sys.stderr)
    for line in catalog_summary.difference(committed, text):
        print(f"  {line}", file=sys.stderr)
    print("rebuild it with: python3 tools/upstream_to_catalog.py > assets/sites.json",
          file=sys.stderr)
    return 1


def main(argv):
    args = parse_args(argv)
    with open(args.sherlock, encoding="utf-8") as f:
        sherlock = json.load(f)
    with open(args.maigret, encoding="utf-8") as f:
        maigret = json.load(f)
    text, sites, run = convert(sherlock, maigret, args.generated,
                               catalog_evidence.neutral_pages(args.neutral))
    if args.check:
        return check(text, args.check)
    sys.stdout.write(text)
    for line in catalog_summary.report(sites, run):
        print(line, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
