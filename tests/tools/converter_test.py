#!/usr/bin/env python3
"""The catalogue converter over small hand-written upstream lists, and the committed catalogue.

    converter_test.py SOURCE_DIR
"""

import contextlib
import io
import json
import os
import re
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                         os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))

import upstream_to_catalog as converter  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


def run_converter():
    out, err = io.StringIO(), io.StringIO()
    saved = converter.CORE
    converter.CORE = ["GitHub", "Snapchat", "LinkedIn"]  # the fixture's core sites
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = converter.main(["upstream_to_catalog.py", "--generated", "2026-01-02",
                                   os.path.join(FIXTURES, "sherlock.json"),
                                   os.path.join(FIXTURES, "maigret.json")])
    finally:
        converter.CORE = saved
    return code, out.getvalue(), err.getvalue()


class Converter(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.code, cls.text, cls.err = run_converter()
        cls.doc = json.loads(cls.text)
        cls.sites = {s["id"]: s for s in cls.doc["sites"]}
        cls.left_out = {}
        cls.refused = {}
        for line in cls.err.splitlines():
            m = re.match(r"left out: (\w+): (.+?): (.+)$", line)
            if m:
                cls.left_out[(m.group(1), m.group(2))] = m.group(3)
            m = re.match(r"refused text: \w+: (.+?): (\w+) (.+): (.+)$", line)
            if m:
                cls.refused[(m.group(1), m.group(2), eval(m.group(3)))] = m.group(4)

    def test_same_inputs_give_the_same_bytes(self):
        self.assertEqual(self.code, 0)
        self.assertEqual(run_converter(), (self.code, self.text, self.err))

    def test_every_gate_leaves_its_entry_out_with_the_reason(self):
        cases = [
            (("maigret", "Off"), "disabled upstream"),
            (("maigret", "ById"), "not a handle (steam_id)"),
            (("maigret", "Printed"), "TLS fingerprint"),
            (("maigret", "Challenged"), "JavaScript challenge"),
            (("maigret", "Activated"), "activation step"),
            (("maigret", "Cookied"), "session cookie or key in the Cookie header"),
            (("maigret", "Posted"), "request body"),
            (("sherlock", "Kik"), "request body"),
            (("maigret", "Naughty"), "adult site"),
            (("sherlock", "RoyalCams"), "adult site"),
            (("maigret", "Flagged"), "syntax ECMAScript lacks"),
            (("maigret", "Localised"), "placeholders other than the handle"),
            (("maigret", "Redirecting"), "without the address absent profiles are sent to"),
            (("maigret", "Unclaimed"), "no claimed handle"),
            (("sherlock", "Tuna"), "fails its own pattern"),
            (("maigret", "Numbers"), "account number"),
            (("maigret", "Vkontakte"), "vk stays a manual row"),
            (("maigret", "Gitee"), "duplicate of 'Gitee' (sherlock)"),
            (("maigret", "Codeberg"), "duplicate of 'Codeberg' (sherlock)"),
        ]
        for key, reason in cases:
            with self.subTest(entry=key):
                self.assertIn(key, self.left_out)
                self.assertIn(reason, self.left_out[key])
        names = {s["name"] for s in self.doc["sites"]}
        self.assertFalse(names & {k[1] for k, _ in cases} - {"Gitee", "Codeberg"})

    def test_an_engine_preset_becomes_the_sites_own_rule(self):
        board = self.sites["Board"]
        self.assertEqual(board["url"], "https://board.example/community/members/?username={}")
        self.assertEqual(board["errorType"], "message")
        self.assertEqual(board["errorMsg"], "No such member.")
        self.assertEqual(board["presence"], "member-header")
        # Only the rate-limit text names a block page; maintenance is not one.
        self.assertEqual(board["blockMsg"], "Too many requests from your address")
        self.assertEqual((board["category"], board["regions"], board["source"]),
                         ("gaming", ["ru"], "maigret"))
        self.assertEqual(board["claimed"], "alice")

    def test_patterns_are_rewritten_with_the_same_meaning(self):
        # A hyphen after a range moves to the end; {,n} is {0,n}; a handle in the host name
        # must also be a host-name label.
        pages = self.sites["Pages"]["regexCheck"]
        self.assertTrue(pages.endswith("[a-zA-Z0-9_-]{1,30}$"), pages)
        self.assertTrue(pages.startswith("^(?=[A-Za-z0-9]"), pages)
        self.assertEqual(self.sites["Short"]["regexCheck"], r"^[\w-]{0,34}$")
        for handle, accepted in [("alice", True), ("a-b_c", True), ("-lead", False),
                                 ("a.b", False)]:
            with self.subTest(handle=handle):
                self.assertEqual(bool(re.search(pages, handle)), accepted)

    def test_presence_texts_under_either_spelling(self):
        self.assertEqual(self.sites["Short"]["presence"], "profile-card")
        self.assertNotIn("errorMsg", self.sites["Short"])

    def test_a_duplicate_keeps_the_sherlock_identity_and_the_stronger_rule(self):
        github = self.sites["GitHub"]
        self.assertEqual(github["url"], "https://github.com/{}")
        self.assertTrue(github["core"])
        self.assertEqual((github["errorType"], github["errorMsg"], github["presence"]),
                         ("message", "Not Found", "p-nickname"))
        self.assertEqual((github["claimed"], github["source"]), ("blue", "maigret"))
        self.assertNotIn("regions", github)  # the core set stays global
        self.assertEqual(len([s for s in self.doc["sites"] if "github" in s["url"]]), 1)
        # Equal or weaker twins leave the Sherlock rule alone but lend their country.
        self.assertEqual((self.sites["Codeberg"]["errorMsg"], self.sites["Codeberg"]["source"]),
                         ("Not found", "sherlock"))
        self.assertEqual(self.sites["Gitee"]["regions"], ["cn"])
        self.assertEqual(self.sites["Habr"]["regions"], ["ru"])

    def test_a_manual_platform_with_a_sure_rule_becomes_a_checked_site(self):
        douban = self.sites["douban"]
        self.assertEqual(douban["url"], "https://www.douban.com/people/{}/")
        self.assertEqual((douban["presence"], douban["regions"]), ("db-usr-profile", ["cn"]))
        excluded = {e["id"] for e in self.doc["excluded"]}
        self.assertNotIn("douban", excluded)
        self.assertTrue({"x", "facebook", "vk", "minds"} <= excluded)

    def test_the_document_names_both_upstreams(self):
        self.assertEqual([u["id"] for u in self.doc["upstreams"]], ["sherlock", "maigret"])
        self.assertEqual({u["license"] for u in self.doc["upstreams"]}, {"MIT"})
        self.assertEqual(self.doc["generated"], "2026-01-02")

    def test_a_site_whose_host_the_other_list_gates_stays_out(self):
        cases = [
            (("sherlock", "7Cups"), "every Maigret entry at 7cups.com is gated: disabled upstream"),
            (("sherlock", "9GAG"), "every Maigret entry at 9gag.com is gated: needs a JavaScript "
                                   "challenge (Cloudflare); needs a browser's TLS fingerprint"),
            (("sherlock", "LibraryThing"), "session cookie or key in the Cookie header"),
            (("maigret", "LibraryThing Books"), "every Sherlock entry at librarything.com is gated"),
        ]
        for key, reason in cases:
            with self.subTest(entry=key):
                self.assertIn(reason, self.left_out.get(key, ""))
        # One usable entry at the host is enough; a core site stays whatever the other list says.
        self.assertIn("Vero", self.sites)
        self.assertIn("Snapchat", self.sites)
        self.assertIn("note: core site Snapchat kept although every Maigret entry at "
                      "snapchat.com is gated", self.err)

    def test_texts_that_a_page_without_a_profile_carries_are_refused(self):
        cases = [
            (("Vague", "presence", "profile"), "found on the neutral page"),
            (("Vague", "presence", "LOG IN"), "found on the neutral page"),  # Log In, folded
            (("Vague", "errorMsg", "Title"), "found on the neutral page"),
            (("Placeholder", "errorMsg", "Profile of {username} not found"), "placeholder"),
            (("Tiny", "presence", "1"), "shorter than"),
            (("Tiny", "errorMsg", ""), "empty"),
            (("Bezuzyteczna", "errorMsg", "robots"), "found on the neutral page"),
        ]
        for key, reason in cases:
            with self.subTest(text=key):
                self.assertIn(reason, self.refused.get(key, ""))
        vague = self.sites["Vague"]
        self.assertEqual((vague["presence"], vague.get("errorMsg")), ("user-card-full", None))
        # Short, but markup; four wide characters say as much as a word.
        self.assertEqual(self.sites["Tiny"]["presence"], ["<dl>", "的时光机"])
        self.assertEqual(self.left_out[("maigret", "Placeholder")],
                         "no presence or not-found text that proves anything")
        # Left without texts, a site keeps upstream's status rule.
        self.assertEqual(self.sites["Bezuzyteczna"]["errorType"], "status_code")

    def test_texts_from_the_lists_are_matched_as_written(self):
        for sid in ("Vague", "Tiny", "Board", "GitHub"):
            with self.subTest(site=sid):
                self.assertIs(self.sites[sid]["matchCase"], True)
        for sid in ("Gitee", "Bezuzyteczna"):  # no text to match
            with self.subTest(site=sid):
                self.assertNotIn("matchCase", self.sites[sid])

    def test_lookups_groups_and_adult_sites_stay_out(self):
        cases = [
            (("maigret", "OP.GG LoL Europe West"), "not a handle's profile: the address is a "
                                                   "'search' address"),
            (("maigret", "Flickr Groups"), "'/groups/{}'"),
            (("maigret", "mixi"), "view_community"),
            (("maigret", "Domains"), "'{}.com'"),
            (("sherlock", "NationStates Region"), "a region of the game"),
            (("maigret", "Archive.orgTwitterProfiles"), "x stays a manual row"),
            (("maigret", "E621"), "adult site"),
            (("maigret", "Ageing"), "adult site"),
        ]
        for key, reason in cases:
            with self.subTest(entry=key):
                self.assertIn(reason, self.left_out.get(key, ""))

    def test_one_profile_is_one_site_with_the_stronger_rule(self):
        # www., a trailing slash and a /summary view of the same profile are one page.
        self.assertIn("duplicate of 'Discuss' (maigret)",
                      self.left_out[("maigret", "discuss.example")])
        self.assertEqual(self.sites["Discuss"]["presence"], "discuss-user-card")
        self.assertNotIn("discuss.example", self.sites)

    def test_regions_follow_the_audience(self):
        cases = [
            ("Slant", ["us"]),        # from its disabled twin at the same address
            ("Kotik", ["de"]),        # a country's domain, untagged
            ("Brit", ["gb"]),         # .uk is Great Britain's code
            ("Repl", None),           # a platform used everywhere on a country's domain
            ("UcozForum", None),      # a free-site host
            ("Vanity", None),         # a domain sold as a short name
            ("CSSBattle", None),      # a correction: the tag counted visitors
            ("sciax2.it", ["it"]),    # a correction: tagged tr, an Italian forum
            ("GitHub", None),         # the core set stays global
        ]
        for sid, regions in cases:
            with self.subTest(site=sid):
                self.assertEqual(self.sites[sid].get("regions"), regions)

    def test_core_patterns_take_the_platforms_handles(self):
        cases = [
            ("LinkedIn", "john-doe", True), ("LinkedIn", "jd", False),
            ("LinkedIn", "a" * 100, True), ("LinkedIn", "a" * 101, False),
            ("LinkedIn", "john_doe", False),
            ("Snapchat", "jo3smith", True), ("Snapchat", "Jo.smith-_", True),
            ("Snapchat", "3jo", False), ("Snapchat", "jo", False), ("Snapchat", "j" * 16, False),
        ]
        for sid, handle, accepted in cases:
            with self.subTest(site=sid, handle=handle):
                self.assertEqual(bool(re.search(self.sites[sid]["regexCheck"], handle)), accepted)

    def test_the_summary_accounts_for_every_site(self):
        def count(title):
            # A view goes on over indented lines.
            text = re.search(rf"^{title}:((?:.*\n)(?:    .*\n)*)", self.err, re.M).group(1)
            return sum(int(n) for n in re.findall(r" (\d+)(?:;|\n)", text))
        total = len(self.doc["sites"])
        for title in ("by source", "by rule", "by region", "by category"):
            with self.subTest(view=title):
                self.assertGreaterEqual(count(title), total)
                if title != "by region":  # a site may serve several regions
                    self.assertEqual(count(title), total)
        self.assertEqual(count(r"left out \(\d+\)"), len(self.left_out))
        self.assertRegex(self.err, r"on free-site hosts: 1 site,")


class Check(unittest.TestCase):
    def test_check_passes_only_on_the_same_bytes(self):
        code, text, _ = run_converter()
        self.assertEqual(code, 0)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "sites.json")
            changed = text.replace('"claimed": "alice"', '"claimed": "bob"', 1)
            for content, expected, account in [(text, 0, "is what the converter makes"),
                                               (changed, 1, "1 site changed: CSSBattle"),
                                               (text + "\n", 1, "the sites are the same"),
                                               ("not json", 1, "not a JSON catalogue")]:
                with self.subTest(account=account):
                    with open(path, "w", encoding="utf-8", newline="") as f:
                        f.write(content)
                    err = io.StringIO()
                    with contextlib.redirect_stderr(err):
                        self.assertEqual(converter.check(text, path), expected)
                    self.assertIn(account, err.getvalue())


class CommittedCatalogue(unittest.TestCase):
    """What the C++ decoder does not read yet: the Russian names and the new keys."""

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE, "assets", "sites.json"), encoding="utf-8") as f:
            cls.doc = json.load(f)

    def test_every_category_and_reason_is_named_in_three_languages(self):
        cyrillic, chinese = re.compile("[\u0400-\u04ff]"), re.compile("[\u4e00-\u9fff]")
        for category in self.doc["categories"]:
            with self.subTest(category=category["id"]):
                self.assertTrue(category["name"].isascii())
                self.assertRegex(category["nameZh"], chinese)
                self.assertRegex(category["names"]["ru"], cyrillic)
        for entry in self.doc["excluded"]:
            with self.subTest(excluded=entry["name"]):
                self.assertTrue(entry["reason"]["en"])
                self.assertRegex(entry["reason"]["zh"], chinese)
                self.assertRegex(entry["reason"]["ru"], cyrillic)

    def test_every_site_has_a_claimed_handle_a_source_and_country_regions(self):
        sources = {u["id"] for u in self.doc["upstreams"]}
        handle = re.compile(r"^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$")
        for site in self.doc["sites"]:
            with self.subTest(site=site["id"]):
                self.assertRegex(site["claimed"], handle)
                self.assertIn(site["source"], sources)
                for region in site.get("regions", []):
                    self.assertRegex(region, r"^[a-z]{2}$")
                    self.assertIn(region, converter.COUNTRIES)
                if site["errorType"] == "message":
                    self.assertTrue(site.get("errorMsg") or site.get("presence"))

    def test_every_site_with_texts_matches_them_as_written(self):
        for site in self.doc["sites"]:
            if site.get("presence") or site.get("errorMsg") or site.get("blockMsg"):
                with self.subTest(site=site["id"]):
                    self.assertIs(site.get("matchCase"), True)

    def test_the_reach_the_catalogue_promises(self):
        sites = self.doc["sites"]
        self.assertGreaterEqual(len(sites), 2000)
        self.assertGreaterEqual(sum("cn" in s.get("regions", []) for s in sites), 25)
        self.assertEqual(sum(bool(s.get("core")) for s in sites), 45)
        self.assertFalse([s["id"] for s in sites if s.get("core") and s.get("regions")])


if __name__ == "__main__":
    unittest.main(verbosity=1)
