// The fixture's own rules: an error nobody announced fails the test, an announced one that never
// came fails it too, and a world on the repository's content builds the shipped templates.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

TEST(TestWorldErrors, AnErrorNobodyAnnouncedFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestWorld w;
            w.rt.log_error("the bridge is out");
        },
        "an error nobody announced was logged: the bridge is out");
}

TEST(TestWorldErrors, AnAnnouncementCoversItsScopeOnly) {
    TestWorld w;
    {
        auto expected = w.expect_error("bridge");
        w.rt.log_error("the bridge is out");
        w.rt.log_error("the bridge is still out");
        EXPECT_EQ(expected.seen(), 2u);
        w.rt.log("bridge, as information, is no error");
        EXPECT_EQ(expected.seen(), 2u);
    }
    // The same error after the scope ended is unannounced again; another fragment does not cover it.
    EXPECT_NONFATAL_FAILURE(
        {
            TestWorld late;
            {
                auto expected = late.expect_error("bridge");
                late.rt.log_error("bridge out");
            }
            auto other = late.expect_error("ford");
            late.rt.log_error("ford flooded");
            late.rt.log_error("bridge out again");
        },
        "an error nobody announced was logged: bridge out again");
}

TEST(TestWorldErrors, AnAnnouncedErrorThatNeverCameFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestWorld w;
            auto expected = w.expect_error("the bridge is out");
            w.frames(2);
        },
        "an announced error never came: \"the bridge is out\"");
}

TEST(TestWorldContent, AWorldOnTheRepositoryContentBuildsTheShippedTemplates) {
    TestWorld w(TestWorld::repo_content_dir);
    engine::GameObject* pickup = w.rt.instantiate("GoldPickup", glm::vec3(1, 0, 2));
    ASSERT_NE(pickup, nullptr);
    EXPECT_FALSE(pickup->components().empty());
    EXPECT_EQ(pickup->transform().position(), glm::vec3(1, 0, 2));
    w.frames(2);
    EXPECT_EQ(w.errors(), 0u);
}
