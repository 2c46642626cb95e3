// A world system's member list: join order kept through removals, and walks that change the list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/MemberList.hpp"

using namespace engine;

namespace {

// The list reaches its bookkeeping through &ListMember::place, so a member carries its own place
// in the list; on_visit lets a test change the list in the middle of a walk.
struct ListMember {
    int id = 0;
    ListPlace place;
    std::function<void()> on_visit;
};
using Members = MemberList<ListMember, &ListMember::place>;

std::vector<int> walk_ids(Members& list) {
    std::vector<int> out;
    // The id is noted before on_visit runs, so a member that changes the list still counts as
    // visited.
    list.for_each([&](ListMember& m) {
        out.push_back(m.id);
        if (m.on_visit) m.on_visit();
    });
    return out;
}

}  // namespace

TEST(MemberList, RemovalsKeepTheJoinOrderOfTheRest) {
    struct Case {
        const char* name;
        std::vector<int> removed;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"first", {1}, {2, 3, 4}},
        {"last", {4}, {1, 2, 3}},
        {"two apart", {1, 3}, {2, 4}},
        {"all", {4, 1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        // Declared before the list, so the members outlive it. Slot 0 stays unused, which makes
        // index and id the same number.
        ListMember m[5];
        Members list;
        for (int i = 1; i <= 4; ++i) {
            m[i].id = i;
            list.add(m[i]);
        }
        for (int r : c.removed) list.remove(m[r]);
        EXPECT_EQ(walk_ids(list), c.left) << c.name;
        EXPECT_EQ(list.size(), c.left.size()) << c.name;
        // For "two apart", 1 joins again behind 2 and 4, giving 2, 4, 1: the old place is not
        // kept.
        list.add(m[c.removed.front()]);  // joins again, at the end
        std::vector<int> rejoined = c.left;
        rejoined.push_back(c.removed.front());
        EXPECT_EQ(walk_ids(list), rejoined) << c.name;
    }
}

TEST(MemberList, AWalkSkipsWhoLeavesAndLeavesNewcomersToTheNextWalk) {
    ListMember a, b, c, d;
    a.id = 1, b.id = 2, c.id = 3, d.id = 4;
    Members list;
    list.add(a);
    list.add(b);
    list.add(c);
    bool first_visit = true;
    a.on_visit = [&] {
        // The inner walk below visits a again; without this guard its on_visit would start yet
        // another walk without end.
        if (!first_visit) return;
        first_visit = false;
        list.remove(b);
        list.add(d);
        // The inner walk meets a, c and d.
        EXPECT_EQ(walk_ids(list).size(), 3u) << "a walk inside a walk sees the list as it is now";
    };
    EXPECT_EQ(walk_ids(list), (std::vector<int>{1, 3}));
    a.on_visit = nullptr;
    EXPECT_EQ(walk_ids(list), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(b.place.joined());
    EXPECT_TRUE(d.place.joined());
}
