"""What the converter tells its reader: what it left out and why, and an account of the
catalogue it made."""

import json
import re
from collections import Counter

from catalog_tables import FREE_SITE_HOSTS


def rule_kind(site):
    if site["errorType"] == "message":
        return "presence text" if site.get("presence") else "not-found text"
    return {"status_code": "status code", "response_url": "redirect"}[site["errorType"]]


def on_free_host(site):
    host = site["url"].split("://", 1)[-1].split("/", 1)[0].lower()
    return any(host == h or host.endswith("." + h) for h in FREE_SITE_HOSTS)


def plural(n):
    return f"{n} site" if n == 1 else f"{n} sites"


def listed(title, items, separator, width=100):
    """"title: a; b; ...", continued on indented lines between items, never inside one."""
    lines = [f"{title}:"]
    for i, item in enumerate(items):
        item = f" {item}" + (separator if i + 1 < len(items) else "")
        if len(lines[-1]) + len(item) > width:
            lines.append("   ")
        lines[-1] += item
    return lines


def counted(title, counter):
    rows = sorted(counter.items(), key=lambda item: (-item[1], item[0]))
    return listed(title, [f"{key} {n}" for key, n in rows], ";")


def summary(sites, run):
    """The account of the catalogue, one line per view of it."""
    lines = [f"{plural(len(sites))}, {sum(bool(s.get('core')) for s in sites)} core, "
             f"{sum(bool(s.get('presence')) for s in sites)} with presence texts, "
             f"{sum(bool(s.get('matchCase')) for s in sites)} matched as written"]
    lines += counted("by source", Counter(s["source"] for s in sites))
    lines += counted("by rule", Counter(rule_kind(s) for s in sites))
    regions = Counter(r for s in sites for r in s.get("regions", []))
    regions["global"] = sum(not s.get("regions") for s in sites)
    lines += counted("by region", regions)
    lines += counted("by category", Counter(s["category"] for s in sites))
    free = [s for s in sites if on_free_host(s)]
    lines.append(f"on free-site hosts: {plural(len(free))}, "
                 f"{sum(s['category'] == 'forums' for s in free)} of them forums")
    lines += counted(f"left out ({len(run.reasons)})", Counter(k for _, _, _, k in run.reasons))
    texts = Counter(re.sub(r" \S+\.html$", "", why) for _, _, _, _, why in run.refused)
    lines += counted(f"texts refused ({len(run.refused)})", texts)
    if run.core_gated:
        lines += listed("core sites kept although the other list gates their host",
                        sorted(run.core_gated), ",")
    return lines


def report(sites, run):
    """Everything the converter writes on standard error, in a stable order."""
    lines = list(run.notes)
    for source, name, key, text, why in sorted(run.refused):
        lines.append(f"refused text: {source}: {name}: {key} {text!r}: {why}")
    for source, name, why, _ in sorted(run.reasons):
        lines.append(f"left out: {source}: {name}: {why}")
    return lines + summary(sites, run)


def difference(committed, made, most=8):
    """A short account of how the committed catalogue differs from the one made."""
    try:
        old = {s["id"]: s for s in json.loads(committed).get("sites", [])}
    except (ValueError, AttributeError):
        return ["the committed file is not a JSON catalogue"]
    new = {s["id"]: s for s in json.loads(made)["sites"]}
    lines = []
    for label, ids in (("only in the committed file", sorted(set(old) - set(new))),
                       ("only in the converter's", sorted(set(new) - set(old))),
                       ("changed", sorted(i for i in set(old) & set(new) if old[i] != new[i]))):
        if ids:
            shown = ", ".join(ids[:most]) + (f" and {len(ids) - most} more" if len(ids) > most
                                             else "")
            lines.append(f"{plural(len(ids))} {label}: {shown}")
    if not lines:
        lines.append("the sites are the same; the rest of the file differs "
                     "(the date, categories, manual rows or layout)")
    return lines
