"""The filter check's rules on a program's case list: each row a filter and what the check says."""
import importlib.util
import os
import sys
import unittest

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    'check_test_filters', os.path.join(_here, '..', '..', 'scripts', 'check-test-filters.py'))
check = importlib.util.module_from_spec(_spec)
sys.path.insert(0, os.path.join(_here, '..', '..', 'scripts'))
_spec.loader.exec_module(check)

# As `--gtest_list_tests` prints them, a typed and a parameterised suite among them.
LISTING = """PauseMenuInWindowTest.
  ResumesWithEscape
  OpensHowToPlay
Sizes/WindowSizesInWindowTest.
  TheGameIsShownWhole/phone  # GetParam() = 640x1136
  TheGameIsShownWhole/small  # GetParam() = 480x800
Typed/0.  # TypeParam = int
  Holds
DISABLED_RenamedInWindowTest.
  StillListed
ShopInWindowTest.
  DISABLED_OpensTheShop
  Sizes/DISABLED_TheShopIsShownWhole
"""


class FilterCheckTest(unittest.TestCase):
    def test_the_listing_reads_as_full_case_names(self):
        self.assertEqual(check.parse_case_list(LISTING), [
            'PauseMenuInWindowTest.ResumesWithEscape', 'PauseMenuInWindowTest.OpensHowToPlay',
            'Sizes/WindowSizesInWindowTest.TheGameIsShownWhole/phone',
            'Sizes/WindowSizesInWindowTest.TheGameIsShownWhole/small', 'Typed/0.Holds',
            'DISABLED_RenamedInWindowTest.StillListed', 'ShopInWindowTest.DISABLED_OpensTheShop',
            'ShopInWindowTest.Sizes/DISABLED_TheShopIsShownWhole'])

    def test_each_filter_is_judged_against_the_cases(self):
        cases = check.parse_case_list(LISTING)
        rows = [
            ('PauseMenuInWindowTest.*', []),
            ('*/WindowSizesInWindowTest.*/small', []),
            ('-PauseMenuInWindowTest.OpensHowToPlay', []),
            ('Pause?enuInWindowTest.Resumes*', []),
            # A renamed suite: its run selects nothing.
            ('PauseMenuTest.*', ['the pattern "PauseMenuTest.*" matches no case', 'the filter selects no case']),
            # One renamed suite among several goes unseen by the whole filter's count.
            ('PauseMenuInWindowTest.*:MainMenuInWindowTest.*', ['the pattern "MainMenuInWindowTest.*" matches no case']),
            # The shards' exclusion of a renamed suite.
            ('-PauseMenuTest.*', ['the exclusion "-PauseMenuTest.*" excludes no case it would run']),
            # An exclusion of cases the positive part never selects is stale too.
            ('PauseMenuInWindowTest.*-*/WindowSizesInWindowTest.*',
             ['the exclusion "-*/WindowSizesInWindowTest.*" excludes no case it would run']),
            ('PauseMenuInWindowTest.*-PauseMenuInWindowTest.*', ['the filter selects no case']),
            # Brackets and dots are no wildcards.
            ('PauseMenuInWindowTest[.]*', ['the pattern "PauseMenuInWindowTest[.]*" matches no case',
                                          'the filter selects no case']),
            # Listed, never run: a suite renamed to disabled, and cases disabled one by one.
            ('DISABLED_RenamedInWindowTest.*', ['the pattern "DISABLED_RenamedInWindowTest.*" matches only disabled cases',
                                                'the filter selects only disabled cases, which never run']),
            ('ShopInWindowTest.*', ['the pattern "ShopInWindowTest.*" matches only disabled cases',
                                    'the filter selects only disabled cases, which never run']),
            # One disabled pattern beside a live one still names the dead one.
            ('PauseMenuInWindowTest.*:*RenamedInWindowTest.*',
             ['the pattern "*RenamedInWindowTest.*" matches only disabled cases']),
            # What the exclusions leave is all disabled.
            ('*InWindowTest.*-PauseMenuInWindowTest.*:*/WindowSizesInWindowTest.*',
             ['the filter selects only disabled cases, which never run']),
        ]
        for text, expected in rows:
            with self.subTest(filter=text):
                self.assertEqual(check.filter_problems(text, cases), expected)


if __name__ == '__main__':
    unittest.main()
