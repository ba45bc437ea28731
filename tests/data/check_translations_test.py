#!/usr/bin/env python3
"""The glossary check finds each kind of fault it is there for: every case plants one fault in a
copy of the shipped string tables (or in a small glossary of its own) and expects the check to
name it, while the untouched copy passes.

Usage: check_translations_test.py STRINGS_FOLDER
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_translations  # noqa: E402

STRINGS = None


def write_table(folder, language, texts):
    with open(os.path.join(folder, "StringDefines_%s.txt" % language), "w", encoding="utf-8") as stream:
        for key, text in texts.items():
            stream.write("%s = %s\n" % (key, text))


def plant(folder, language, key, text):
    """Gives one text of a copied table a new wording."""
    path = os.path.join(folder, "StringDefines_%s.txt" % language)
    with open(path, encoding="utf-8") as stream:
        lines = stream.read().split("\n")
    found = False
    for index, line in enumerate(lines):
        if line.startswith(key + " = "):
            lines[index] = key + " = " + text
            found = True
    assert found, "%s has no %s" % (language, key)
    with open(path, "w", encoding="utf-8") as stream:
        stream.write("\n".join(lines))


class ShippedTablesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        for name in os.listdir(STRINGS):
            shutil.copy(os.path.join(STRINGS, name), self.folder)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_the_shipped_tables_pass(self):
        self.assertEqual(check_translations.check(self.folder), [])

    # Each wording a reader tripped over, put back: the check names the text and the rule.
    PLANTED = [
        # One word for two things.
        ("FRE_FR", "STRID_CORE_FTUE_GM", "Une pièce dorée ! Effacez sa ligne pour un bonus.", "coins"),
        ("FRE_FR", "STRID_CORE_FACEBOOK_SHARE_PD", "Pièces lâchées : %s ! Ferez-vous mieux ?", "piece"),
        ("FRE_FR", "STRID_CORE_GENERIC_POWERUPS", "Bonus", "power-up"),
        ("FRE_FR", "STRID_CORE_PUSELECTION_TAB_FINISHERS", "Finales", "finisher"),
        ("ITA_IT", "STRID_CORE_COVERFLOW_BATTLES", "Sfide", "battle"),
        ("SPA_ES", "STRID_CORE_ACHIEVEMENT_PROGRESS_40DROP", "Caídas rápidas", "hard drop"),
        ("ITA_IT", "STRID_CORE_DC_INFO_DROP", "Scorri in basso per far cadere subito i pezzi: ogni caduta rapida conta.", "hard drop"),
        ("Brazilian", "STRID_CORE_ACHIEVEMENT_PROGRESS_40DROP", "Quedas rápidas", "hard drop"),
        ("FRE_FR", "STRID_CORE_BATTLE_LOADINGTIP11", "Enchaînez les victoires pour gagner des coffres mystère.", "mystery box"),
        ("FRE_FR", "STRID_CORE_COVERFLOW_SALE", "Soldes", "sale"),
        ("SPA_ES", "STRID_CORE_INBOX_ENERGYFULL", "Tu energía está llena. Reclama este regalo cuando hayas usado un poco.", "claim"),
        ("SPA_ES", "STRID_MARATHON_GAMESCENEMOVES_TSPINDOUBLE", "Giro doble", "twist"),
        ("Brazilian", "STRID_MARATHON_GAMESCENEMOVES_MINITSPIN", "Minigiro", "twist"),
        ("Simplified Chinese", "STRID_CORE_HELPER_MINORAIN_DESCRIPTION", "游戏结束时，方块如雨点般落在盘面上。", "mino"),
        ("Simplified Chinese", "STRID_CORE_INBOX_ENERGYFULL_TITLE", "能量已满", "energy"),
        ("Simplified Chinese", "STRID_CORE_BONUSFERVO_METER", "旋转会填充进度条：进度条满了会升级一个格子", "spins"),
        ("ENG_US", "STRID_CORE_HELPER_UNLOCK_TITLE", "New helper unlocked!", "power-up"),
        ("Russian", "STRID_CORE_PUSHNOTE_ACTIVETOURNAMENT", "Ваш турнир ещё идёт: поднимитесь в таблице сегодня!", "leaderboard"),
        # Wrong in meaning.
        ("GER_DE", "STRID_CORE_DC_OBJECTIVE_SINGLE", "Zu räumende Einfache: %d", "single"),
        ("Dutch", "STRID_CORE_CHALLENGETYPE_SINGLES_TITLE", "Enkele", "single"),
        # Russian singles, doubles and triples as bare adjectives imply the replaced "линия".
        ("Russian", "STRID_CORE_DC_INFO_SINGLE", "Убирайте по одному ряду: каждая одинарная идёт в зачёт.", "single"),
        ("Russian", "STRID_MARATHON_GAMESCENEMOVES_TSPINDOUBLE", "Поворот: двойная", "double"),
        ("Russian", "STRID_CORE_CHALLENGETYPE_TRIPLES_TITLE", "Тройные", "triple"),
        ("Russian", "STRID_CORE_FACEBOOK_SHARE_SLC", "Одинарных: %s! Сможете больше?", "single"),
        ("Japanese", "STRID_CORE_HELPER_CHARGINGRAMS_DESCRIPTION", "両端から羊が突進し、出会ったラインを消します。", "rams"),
        ("Japanese", "STRID_CORE_REWARDS_EXPIRE_GIFT", "プレゼントはまもなく終了します。今すぐ受け取りましょう！", "gift"),
        # The other register.
        ("Japanese", "STRID_CORE_POPUP_PURCHASE_SUCCESS_BODY", "%sを購入しました。楽しんでね！", "register"),
        ("Japanese", "STRID_CORE_FTUE_LOADING1", "最初のゲームの準備をしよう！", "register"),
        ("Japanese", "STRID_CORE_MORECOINS_POPUP_TITLE", "コインが足りない？", "register"),
        ("Japanese", "STRID_CORE_LOADINGTIP_STACKHIGH", "高く積んで大きな消しを狙おう。", "register"),
        ("Japanese", "STRID_CORE_DC_INFO_SINGLE", "1ラインずつ消そう：シングルが数えられます。", "register"),
        ("Korean", "STRID_CORE_GENERIC_EXIT", "게임을 나갈까요?", "register"),
        ("Korean", "STRID_CORE_FTUE_BB_FREETICKET", "무료 스핀은 매일 돌아와요: 받으러 오세요!", "register"),
        # The casual voice of the player's own posts, in a text the game speaks.
        ("Korean", "STRID_CORE_POPUP_RATING_HEADER", "Vududa 재미있어?", "register"),
        ("Korean", "STRID_CORE_DBQ_COMPLETE", "오늘의 퀘스트를 끝냈어! 상자를 여세요", "register"),
        ("FRE_FR", "STRID_CORE_GENERIC_EXIT", "Tu veux quitter la partie ?", "register"),
    ]

    def test_each_planted_wording_is_named(self):
        # All planted at once (one run of the check reads every table): each fault names its id.
        for language, key, text, _ in self.PLANTED:
            plant(self.folder, language, key, text)
        faults = check_translations.check(self.folder)
        for language, key, text, rule in self.PLANTED:
            with self.subTest(language=language, key=key):
                named = [fault for fault in faults if fault.startswith("%s %s:" % (language, key))]
                self.assertTrue(any(rule in fault for fault in named), named or "no fault found")
        # No other text is blamed (an English wording planted shows in every language's same id).
        planted = {" %s:" % key for _, key, _, _ in self.PLANTED}
        self.assertEqual([fault for fault in faults if not any(p in fault for p in planted)], [])

    def test_a_character_and_the_player_speak_in_their_own_voice(self):
        # The register rule reads the narrator; a rival's taunt and what the player posts to
        # friends may be casual, in Japanese and Korean alike.
        for language, key, text in [("Japanese", "STRID_CORE_BATTLE_TAUNT_1", "君の番だよ。待ってるね！"),
                                    ("Korean", "STRID_CORE_FACEBOOK_SHARE", "%s점 얻었어! 이길 수 있어?"),
                                    ("Korean", "STRID_CORE_FACEBOOK_SHARESPLEADER", "이번 주 최고 점수는 %s점이에요. 넘을 수 있나요?")]:
            with self.subTest(language=language, key=key):
                plant(self.folder, language, key, text)
                self.assertEqual(check_translations.check(self.folder), [])

    def test_a_polite_request_is_the_register_of_korean(self):
        plant(self.folder, "Korean", "STRID_CORE_FTUE_POPUP", "탭하여 계속하세요.")
        self.assertEqual(check_translations.check(self.folder), [])


class GlossaryRulesTest(unittest.TestCase):
    """A small glossary of its own, for the rules on the glossary itself."""

    GLOSSARY = """[concepts]
names = ^STRID_NAME_
tools = ^STRID_DEV_
coins = \\bcoins?\\b
piece = \\bpieces?\\b | only
[counts]
STRID_COUNT
[ENG_US]
coins = coin
piece = piece
[FRE_FR]
coins = pièce
piece = %s
"""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        write_table(self.folder, "ENG_US", {"STRID_COUNT": "Coins: %d", "STRID_A": "Drop the piece", "STRID_B": "Win coins",
                                            "STRID_DEV_C": "Spawn piece"})

    def tearDown(self):
        shutil.rmtree(self.folder)

    def check(self, piece_word, french):
        with open(os.path.join(self.folder, "Glossary.txt"), "w", encoding="utf-8") as stream:
            stream.write(self.GLOSSARY % piece_word)
        write_table(self.folder, "FRE_FR", french)
        return check_translations.check(self.folder)

    def test_one_word_for_two_concepts(self):
        texts = {"STRID_COUNT": "Pièces : %d", "STRID_A": "Lâchez la pièce", "STRID_B": "Gagnez des pièces"}
        faults = self.check("pièce", texts)
        self.assertTrue(any("'pièce' is listed for coins and piece" in fault for fault in faults), faults)
        self.assertEqual(self.check("bloc", {"STRID_COUNT": "Pièces : %d", "STRID_A": "Lâchez le bloc", "STRID_B": "Gagnez des pièces"}), [])

    def test_a_text_without_its_concepts_word(self):
        faults = self.check("bloc", {"STRID_COUNT": "Pièces : %d", "STRID_A": "Lâchez la pièce", "STRID_B": "Gagnez des pièces"})
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("STRID_A", faults[0])

    def test_the_only_word_where_the_english_speaks_of_something_else(self):
        faults = self.check("bloc", {"STRID_COUNT": "Pièces : %d", "STRID_A": "Lâchez le bloc", "STRID_B": "Gagnez des blocs et des pièces"})
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("STRID_B", faults[0])

    def test_the_developer_tools_texts_are_not_read(self):
        texts = {"STRID_COUNT": "Pièces : %d", "STRID_A": "Lâchez le bloc", "STRID_B": "Gagnez des pièces", "STRID_DEV_C": "Créer une forme"}
        self.assertEqual(self.check("bloc", texts), [])


if __name__ == "__main__":
    STRINGS = sys.argv.pop(1)
    unittest.main()
