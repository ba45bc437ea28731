#pragma once
// Where the pause menu's buttons are drawn in the game's design points (640 x 1136, y up): the
// menu panel of 520 x 680 is centred, and the confirmation covers its lower part. A window of
// another size shows them scaled and centred.
namespace ShellTest::PauseMenuPoints {

struct Point {
    int x, y;
};
constexpr Point kResume{320, 728};
constexpr Point kMainMenu{320, 618};
constexpr Point kSoundEffects{290, 518};
constexpr Point kMusic{290, 433};
constexpr Point kHowToPlay{320, 338};
constexpr Point kYes{190, 318};
constexpr Point kNo{430, 318};
// The paged popup's close button, at the right of its header.
constexpr Point kPagesClose{556, 843};

} // namespace ShellTest::PauseMenuPoints
