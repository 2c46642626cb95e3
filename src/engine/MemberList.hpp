// MemberList: the members of a world system (its clip players, animators, bodies, shapes) in the
// order they joined, with joining and leaving in O(1) and no search.
//
// Rules of use:
//   - Each member type holds one public `ListPlace` per list it may join, named in the list's
//     type: MemberList<ClipPlayer, &ClipPlayer::animation_place>. Only the list changes a place;
//     the member reads place.joined().
//   - add() appends; a member already in is left where it is. remove() blanks the member's entry
//     at once (it is never visited again) and the list closes its gaps, keeping the order, at the
//     start and the end of the next walk: removing n members costs one pass, not n.
//   - for_each(f) visits the members in the order they joined. Members that join during the walk
//     are first visited by the next walk; members that leave during it are skipped. A walk may
//     start another walk of the same list.
//   - size() counts the members, blanks excluded.
// The places and the entries are checked against each other by STEPPE_ASSERT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Assert.hpp"

namespace engine {

class ListPlace {
public:
    ListPlace() = default;
    ListPlace(const ListPlace&) = delete;
    ListPlace& operator=(const ListPlace&) = delete;
    bool joined() const { return index_ != out; }

private:
    template <class T, ListPlace T::*> friend class MemberList;
    static constexpr std::uint32_t out = UINT32_MAX;
    std::uint32_t index_ = out;
};

template <class T, ListPlace T::*place> class MemberList {
public:
    void add(T& member) {
        ListPlace& p = member.*place;
        if (p.joined()) return;
        p.index_ = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(&member);
        ++count_;
    }
    void remove(T& member) {
        ListPlace& p = member.*place;
        if (!p.joined()) return;
        STEPPE_ASSERT(p.index_ < entries_.size() && entries_[p.index_] == &member, "a member's place names its entry");
        entries_[p.index_] = nullptr;
        p.index_ = ListPlace::out;
        --count_;
        gaps_ = true;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    template <class F> void for_each(F&& f) {
        close_gaps();
        ++walks_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (T* member = entries_[i]) f(*member);
        --walks_;
        close_gaps();
    }

private:
    void close_gaps() {
        if (!gaps_ || walks_ > 0) return;  // a walk under way keeps its indices
        std::size_t kept = 0;
        for (T* member : entries_) {
            if (!member) continue;
            (member->*place).index_ = static_cast<std::uint32_t>(kept);
            entries_[kept++] = member;
        }
        STEPPE_ASSERT(kept == count_, "the count of members matches the entries kept");
        entries_.resize(kept);
        gaps_ = false;
    }

    std::vector<T*> entries_;  // null: left since the last walk
    std::size_t count_ = 0;
    int walks_ = 0;  // walks under way (a member's step may walk the list again)
    bool gaps_ = false;
};

}  // namespace engine
