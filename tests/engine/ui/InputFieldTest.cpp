/*
 * Checks how an InputField changes its text and reports it. Two listeners collect the change and
 * end-of-edit events, so the tests can compare direct setting, silent setting, and typing followed
 * by submit. Typing and submitting are ignored while the field is not interactable or is inactive,
 * and the character limit applies to both set and typed text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

class UiInputField : public ::testing::Test {
protected:
    void SetUp() override {
        field = world.make_with<InputField>("PromoCode");
        field->on_value_changed.add_listener([this](std::string t) { changes.push_back(t); }).keep();
        field->on_end_edit.add_listener([this](std::string t) { ends.push_back(t); }).keep();
        world.frames(1);
    }
    TestWorld world;
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(UiInputField, SetTextTellsOnlyChanges) {
    field->set_text("abc");
    field->set_text("abc");
    field->set_text_without_notify("xyz");
    field->set_text("");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", ""}));
    EXPECT_TRUE(ends.empty());
}

TEST_F(UiInputField, TypingAndSubmittingActAsTheKeyboard) {
    // Typed text is appended, and the event carries the whole resulting text, not the added piece:
    // "PRO", then "PROMO".
    field->type_text("PRO");
    field->type_text("MO");
    field->submit();
    EXPECT_EQ(changes, (std::vector<std::string>{"PRO", "PROMO"}));
    EXPECT_EQ(ends, std::vector<std::string>{"PROMO"});

    field->interactable = false;
    field->type_text("X");
    field->submit();
    field->interactable = true;
    field->game_object().set_active(false);
    field->type_text("X");
    field->submit();
    EXPECT_EQ(field->text, "PROMO");
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(UiInputField, CharacterLimitNeverSplitsACharacter) {
    struct Case {
        int limit;
        const char* input;
        const char* kept;
    };
    // A limit of 0 means no limit. The limit counts characters, not bytes: "çal" takes four bytes
    // in UTF-8, so a cut after three bytes would leave "ça".
    const std::vector<Case> cases = {
        {0, "unlimited text", "unlimited text"},
        {3, "abcdef", "abc"},
        {3, "çalış", "çal"},  // two-byte letters count once
        {2, "ğü!", "ğü"},
        {5, "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        field->set_text_without_notify("");
        field->character_limit = c.limit;
        field->set_text(c.input);
        EXPECT_EQ(field->text, c.kept);
    }
    // The limit covers old and new text together: "ab" leaves room for one more, so "ç" is kept
    // whole and "d" is dropped.
    field->set_text_without_notify("ab");
    field->character_limit = 3;
    field->type_text("çd");
    EXPECT_EQ(field->text, "abç");
}

}  // namespace
