"""Whether a site's texts prove what they claim.

A presence text that a page without any profile also carries makes every handle `found`; a
not-found text that every page carries makes every handle `notFound`. The neutral pages under
tools/catalogue/neutral/ are such pages: the usual head and navigation, a login form, a forum
engine's shell.
"""

import glob
import os
import unicodedata

from catalog_tables import MARKUP, TEXT_MIN_LENGTH

NEUTRAL_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "catalogue", "neutral")

# The keys whose texts the probe looks for in a page, and what each claims.
TEXT_KEYS = ("presence", "errorMsg", "blockMsg")


def neutral_pages(directory=NEUTRAL_DIR):
    """File name -> (page, page folded to lower case)."""
    pages = {}
    for path in sorted(glob.glob(os.path.join(directory, "*.html"))):
        with open(path, encoding="utf-8") as f:
            page = f.read()
        pages[os.path.basename(path)] = (page, page.lower())
    if not pages:
        raise SystemExit(f"no neutral pages in {directory}")
    return pages


def width(text):
    """Length with wide characters (Chinese, Japanese, Korean) counted twice: four of them say
    as much as a word."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def refusal(text, pages):
    """Why a text the probe would look for proves nothing, or None when it may prove something."""
    if not text.strip():
        return "empty"
    if "{username}" in text or "{}" in text:
        return "holds a handle placeholder that is never filled in"
    if width(text.strip()) < TEXT_MIN_LENGTH and not MARKUP.search(text):
        return f"shorter than {TEXT_MIN_LENGTH} characters and not markup"
    folded = text.lower()
    for name, (page, lowered) in pages.items():
        # Found either way: a site whose texts are not matched exactly is searched folded.
        if text in page or folded in lowered:
            return f"found on the neutral page {name}"
    return None


def as_list(value):
    if value is None:
        return []
    return [value] if isinstance(value, str) else list(value)


def one_or_many(values):
    return values[0] if len(values) == 1 else values


def refusals(site, pages):
    """[(key, text, reason)] for each of the site's texts that proves nothing."""
    return [(key, text, why) for key in TEXT_KEYS for text in as_list(site.get(key))
            for why in [refusal(text, pages)] if why]


def keep_proving_texts(site, pages):
    """Drops the site's texts that prove nothing; returns [(key, text, reason)] dropped."""
    refused = []
    for key in TEXT_KEYS:
        kept = []
        for text in as_list(site.get(key)):
            why = refusal(text, pages)
            if why:
                refused.append((key, text, why))
            else:
                kept.append(text)
        if kept:
            site[key] = one_or_many(kept)
        else:
            site.pop(key, None)
    return refused


def has_texts(site):
    return any(site.get(key) for key in TEXT_KEYS)
