// The test-world fixture: a fresh runtime (in-memory store, no content unless given) and helpers
// to build the few objects a test needs and step frames of 1/60 s.
//
// Errors: every error the runtime logs must be announced. An error logged while no announcement
// matches it fails the test when the world is destroyed, with the error's text. A test that means
// to cause one says so for a scope:
//   { auto expected = world.expect_error("has no operation 'Pingg'"); world.frames(); }
// An announcement covers every error containing its fragment while it lives, and fails the test
// if none was logged by the time it ends. Errors logged while the runtime was being made (before
// the fixture could watch) count as unannounced too.
//
// TestWorld(TestWorld::repo_content_dir) is a world on the repository's content/ folder, so game
// tests instantiate the shipped templates and load the shipped scenes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.hpp"

namespace steppe_test {

inline std::filesystem::path repo_content() { return std::filesystem::path(STEPPE_SOURCE_DIR) / "content"; }

class TestWorld {
    struct Announcement {
        std::string fragment;
        std::size_t seen = 0;
        bool open = true;
    };
    using Announcements = std::vector<std::shared_ptr<Announcement>>;

public:
    struct RepoContent {};
    static constexpr RepoContent repo_content_dir{};

    explicit TestWorld(engine::RuntimeOptions options = {}) : rt(std::move(options)) { watch(); }
    explicit TestWorld(RepoContent, std::uint64_t seed = 0) : rt(repo_options(seed)) { watch(); }
    ~TestWorld() {
        rt.log().set_sink(nullptr);
        for (const std::string& text : unannounced_) ADD_FAILURE() << "an error nobody announced was logged: " << text;
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    engine::Runtime rt;

    // An announcement: errors containing `fragment` are expected while it lives, and at least one
    // must come. Keep it in a named variable for the scope it covers.
    class ExpectedError {
    public:
        ExpectedError(ExpectedError&& other) noexcept : entry_(std::move(other.entry_)) {}
        ExpectedError(const ExpectedError&) = delete;
        ExpectedError& operator=(const ExpectedError&) = delete;
        ExpectedError& operator=(ExpectedError&&) = delete;
        ~ExpectedError() {
            if (!entry_) return;
            entry_->open = false;
            if (entry_->seen == 0) ADD_FAILURE() << "an announced error never came: \"" << entry_->fragment << "\"";
        }
        std::size_t seen() const { return entry_->seen; }  // matching errors logged so far

    private:
        friend class TestWorld;
        explicit ExpectedError(std::shared_ptr<Announcement> entry) : entry_(std::move(entry)) {}
        std::shared_ptr<Announcement> entry_;
    };
    [[nodiscard]] ExpectedError expect_error(std::string fragment) {
        std::erase_if(announcements_, [](const auto& a) { return !a->open; });
        announcements_.push_back(std::make_shared<Announcement>(Announcement{std::move(fragment)}));
        return ExpectedError(announcements_.back());
    }

    static engine::RuntimeOptions repo_options(std::uint64_t seed = 0) {
        engine::RuntimeOptions options;
        options.content_dir = repo_content();
        options.seed = seed;
        return options;
    }

    static constexpr double frame = 1.0 / 60.0;
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) rt.step(frame);
    }
    // Steps whole frames until `seconds` of real time have passed.
    void seconds(double s) {
        const double end = rt.real_time() + s - 1e-9;
        while (rt.real_time() < end) rt.step(frame);
    }
    engine::GameObject* make(const std::string& name, engine::GameObject* parent = nullptr) {
        return rt.create_object(name, parent);
    }
    template <class T> T* make_with(const std::string& name, engine::GameObject* parent = nullptr) {
        return make(name, parent)->add_component<T>();
    }
    bool logged(std::string_view text) const { return const_cast<engine::Runtime&>(rt).log().contains(text); }
    std::size_t errors() { return rt.log().error_count(); }

private:
    void watch() {
        for (const engine::LogEntry& entry : rt.log().entries())
            if (entry.level == engine::LogLevel::Error) unannounced_.push_back(entry.text);
        rt.log().set_sink([this](const engine::LogEntry& entry) {
            if (entry.level == engine::LogLevel::Error && !announced(entry.text)) unannounced_.push_back(entry.text);
        });
    }
    // The latest open announcement matching the text takes the error.
    bool announced(const std::string& text) {
        for (auto it = announcements_.rbegin(); it != announcements_.rend(); ++it) {
            Announcement& a = **it;
            if (a.open && text.find(a.fragment) != std::string::npos) {
                ++a.seen;
                return true;
            }
        }
        return false;
    }

    Announcements announcements_;
    std::vector<std::string> unannounced_;
};

}  // namespace steppe_test
