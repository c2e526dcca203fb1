/*
 * Exercises the objective box of a started level: opening, closing and timed closing, with the
 * main canvas hidden while the box is open and shown again once it closes. The first active frame
 * writes the level's objective, where there is one, over any earlier text, so the tests let that
 * frame pass before checking texts of their own.
 */
#include "GameplayFixture.h"

using namespace mp;
using namespace mp::test;

namespace {

// The helpers keep nothing and ask dialog() or gpm() anew at each call. anim() needs an Animator
// on or under the box.
struct Dialog : GameplayFixture {
    bool open() { return dialog().gameObject().activeSelf(); }
    bool display() { return gpm().mainCanvas->activeSelf(); }
    std::string shown() { return dialog().dialogText->text; }
    Animator& anim() { return *dialog().gameObject().getComponentInChildren<Animator>(true); }
};

}  // namespace

TEST_F(Dialog, EachLevelOpensWithItsObjective) {
    EXPECT_STREQ(DialogScript::objectiveFor(1), "The Central Bank is Robbed, Stop the Robber Car by hitting it");
    EXPECT_STREQ(DialogScript::objectiveFor(7),
                 "Four Terrorists are Cornered at the Petrol Pump, Reach the Pump and Kill them ");
    EXPECT_STREQ(DialogScript::objectiveFor(10), "Your Hero has Gone Berserk! Kill 5 Public Civilians!");
    EXPECT_EQ(DialogScript::objectiveFor(11), nullptr);
    for (int level = 1; level <= 10; ++level) {
        startLevel(level);
        dialog().showObjBox("set before the box was ever active");
        frames(1);  // its first active frame writes the level's objective over it
        EXPECT_EQ(shown(), DialogScript::objectiveFor(level)) << level;
    }
    // Level 11 has no objective, so the first frame has nothing to write and the text stays.
    startLevel(11);
    dialog().showObjBox("kept");
    frames(1);
    EXPECT_EQ(shown(), "kept");
}

TEST_F(Dialog, ShowAndHideSwapTheBoxAndTheDisplay) {
    startLevel(9);
    dialog().showObjBox("first");
    frames(1);
    dialog().showObjBox("Go to the bank");
    dialog().showObjBox("Now the station");
    EXPECT_TRUE(open());
    EXPECT_FALSE(display());
    EXPECT_EQ(shown(), "Now the station");
    dialog().hideObjBox();
    EXPECT_FALSE(open());
    EXPECT_TRUE(display());
    gpm().mainCanvas->setActive(false);
    dialog().hideObjBox();  // closed already: stays closed, the display comes back
    EXPECT_FALSE(open());
    EXPECT_TRUE(display());
}

TEST_F(Dialog, ScaleUpStaysThreeAndAHalfSecondsAndClosesAfterItsAnimation) {
    startLevel(9);
    dialog().showObjBox("x");
    frames(1);
    dialog().hideObjBox();
    dialog().scaleUp("Watch out");
    EXPECT_TRUE(open());
    EXPECT_FALSE(display());
    EXPECT_EQ(shown(), "Watch out");
    EXPECT_FALSE(anim().getBool("complete"));
    // The samples bracket each moment: complete turns true between 3.45 and 3.55 s, and the box
    // closes between 4.6 and 4.7 s.
    seconds(3.45);
    EXPECT_FALSE(anim().getBool("complete"));
    seconds(0.1);
    EXPECT_TRUE(anim().getBool("complete"));
    EXPECT_TRUE(open());
    dialog().showObjBox("opened meanwhile");  // the pending close still closes it
    seconds(1.05);
    EXPECT_TRUE(open());
    seconds(0.1);  // 4.7 s after scaleUp
    EXPECT_FALSE(open());
    EXPECT_TRUE(display());
}
