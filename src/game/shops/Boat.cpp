/*
 * Ties the members of a boat record to the names under which they are registered, so that a list
 * of boats can be handled as data.
 */
#include "game/shops/Boat.hpp"

#include "engine/Registry.hpp"

// A member added to Boat stays unregistered until it is listed here. The names without a language
// suffix, boatName and boatDSCR, hold the Turkish texts.
void Boat::fields(engine::RecordFields<Boat>& f) {
    f.field("boat3D", &Boat::boat3D)
        .field("boatSpeed", &Boat::boatSpeed)
        .field("boatPrice", &Boat::boatPrice)
        .field("boatName", &Boat::boatName)
        .field("boatNameEn", &Boat::boatNameEn)
        .field("boatNameRu", &Boat::boatNameRu)
        .field("boatNameEsp", &Boat::boatNameEsp)
        .field("boatNameArp", &Boat::boatNameArp)
        .field("boatNameUr", &Boat::boatNameUr)
        .field("boatNameSwe", &Boat::boatNameSwe)
        .field("boatNameGer", &Boat::boatNameGer)
        .field("boatDSCR", &Boat::boatDSCR)
        .field("boatDSCREn", &Boat::boatDSCREn)
        .field("boatDSCRRu", &Boat::boatDSCRRu)
        .field("boatDSCREsp", &Boat::boatDSCREsp)
        .field("boatDSCRArp", &Boat::boatDSCRArp)
        .field("boatDSCRUr", &Boat::boatDSCRUr)
        .field("boatDSCRSwe", &Boat::boatDSCRSwe)
        .field("boatDSCRGer", &Boat::boatDSCRGer);
}
