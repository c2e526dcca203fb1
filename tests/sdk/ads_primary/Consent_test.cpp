/*
 * Follows the consent status from unknown through a simulated refresh to an answer, and checks
 * what survives on disk. Update() reports after the network's latency, with null for success or a
 * pointer to the error text. A second ConsentInformation on the same folder plays the part of the
 * next app start.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "sdk/ads_primary/AdsFixture.h"
#include "sdk/ads_primary/ConsentInformation.h"

using namespace mp;
using namespace mp::test;

namespace {
struct ConsentTest : AdsFixture, ::testing::Test {
    ConsentInformation& consent() { return primary->consent(); }
};
}  // namespace

TEST_F(ConsentTest, RequiredConsentShowsTheFormAndTheAnswerSurvivesARestart) {
    primary->simulation().consentRequired = true;
    EXPECT_EQ(consent().status(), ConsentStatus::Unknown);
    EXPECT_FALSE(consent().canRequestAds());
    std::vector<std::string> steps;
    // The form is requested inside the update's callback because only then is it known whether
    // consent is required.
    consent().Update({}, [&](const std::string* e) {
        steps.push_back(e ? *e : "updated");
        consent().LoadAndShowConsentFormIfRequired([&](const std::string* e2) { steps.push_back(e2 ? *e2 : "answered"); });
    });
    seconds(0.6);
    EXPECT_EQ(consent().status(), ConsentStatus::Required);
    EXPECT_TRUE(consent().formOpen());
    // The form's callback waits for the user: while the form is open, only the update has
    // reported.
    EXPECT_EQ(steps, (std::vector<std::string>{"updated"}));
    consent().answerForm(false);  // "Do not consent" is an answer too
    // No frame is stepped here, so answerForm() runs the callback before it returns.
    EXPECT_EQ(steps, (std::vector<std::string>{"updated", "answered"}));
    EXPECT_EQ(consent().status(), ConsentStatus::Obtained);
    EXPECT_TRUE(consent().canRequestAds());

    // The next run reads the answer before any refresh.
    ConsentInformation again(engine, primary->simulation(), dir.string(), [](std::function<void()>) {});
    EXPECT_EQ(again.status(), ConsentStatus::Obtained);
    EXPECT_TRUE(again.canRequestAds());
    // Obtained means that the question was answered, not that the user agreed; the refusal is kept
    // separately and also survives the restart.
    EXPECT_FALSE(again.personalised());
}

TEST_F(ConsentTest, NoConsentNeededOrNoNetwork) {
    // A starting value that no callback writes tells a callback that never ran from one that
    // reported success.
    std::string answer = "none";
    consent().Update({}, [&](const std::string* e) { answer = e ? *e : ""; });
    seconds(0.6);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(consent().status(), ConsentStatus::NotRequired);
    consent().LoadAndShowConsentFormIfRequired([&](const std::string* e) { answer = e ? *e : "no form"; });
    // With no form needed, the callback runs at once with null.
    EXPECT_EQ(answer, "no form");
    EXPECT_FALSE(consent().formOpen());

    platform->setOffline(true);
    consent().Update({}, [&](const std::string* e) { answer = e ? *e : ""; });
    seconds(0.6);
    EXPECT_NE(answer.find("no internet"), std::string::npos);
    EXPECT_EQ(consent().status(), ConsentStatus::NotRequired) << "the stored status stays";
}

TEST_F(ConsentTest, ScenarioSettingsAndADamagedFile) {
    consent().simulateRequired(true);
    EXPECT_EQ(consent().status(), ConsentStatus::Required);
    // A null callback is accepted; the form still opens.
    consent().LoadAndShowConsentFormIfRequired(nullptr);
    EXPECT_TRUE(consent().formOpen());
    consent().simulateObtained();
    EXPECT_FALSE(consent().formOpen()) << "consent given closes the open form as answered";
    EXPECT_EQ(consent().status(), ConsentStatus::Obtained);
    consent().simulateRequired(true);
    EXPECT_EQ(consent().status(), ConsentStatus::Obtained) << "a device that needs consent keeps the answer it gave";
    consent().simulateRequired(false);
    // Unlike simulateRequired(true), false replaces even an answer already given.
    EXPECT_EQ(consent().status(), ConsentStatus::NotRequired);

    {
        // The inner block closes the stream, so the broken text is on disk before the next object
        // reads it.
        std::ofstream out(dir / ConsentInformation::kFileName);
        out << "{ broken";
    }
    ConsentInformation damaged(engine, primary->simulation(), dir.string(), [](std::function<void()>) {});
    // A file that cannot be parsed counts as no answer, so the status falls back to Unknown.
    EXPECT_EQ(damaged.status(), ConsentStatus::Unknown);
    EXPECT_TRUE(engine.log().hasPart("is damaged; consent will be asked for again"));
}
