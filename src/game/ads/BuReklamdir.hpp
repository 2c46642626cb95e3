// BuReklamdir: the play counter. Its object shows during the first five starts of its scene only.
//
// awake: reads "PlayCount" into PlayCount. start: adds 1 and writes it back (not saved: the next
// save of either store keeps it); when "PlayCount" then reads more than 5, its own object is
// removed. The count feeds the offers (SpecialOffer), so a scene holding both should hold this
// one first, to be counted before the offer reads it.
#pragma once

#include "engine/Component.hpp"

class BuReklamdir : public engine::Component {
public:
    int PlayCount = 0;  // the stored count as read when created, then the new count

protected:
    void awake() override;
    void start() override;
};
