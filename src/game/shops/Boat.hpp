// src/game/shops/Boat.hpp — one boat of the boat shop's list: a plain record filled in the scene data,
// with no behaviour. A boat is known by its index in the list, from 0.
#pragma once

#include <string>

#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

namespace engine {
template <class T> class RecordFields;
}

struct Boat {
    engine::Ref<engine::GameObject> boat3D;  // the preview model; every boat's model has one parent
    int boatSpeed = 0;                       // shown in the shop
    int boatPrice = 0;                       // money
    // Name and description in Turkish, English, Russian, Spanish, Arabic, Urdu, Swedish, German.
    std::string boatName, boatNameEn, boatNameRu, boatNameEsp, boatNameArp, boatNameUr, boatNameSwe, boatNameGer;
    std::string boatDSCR, boatDSCREn, boatDSCRRu, boatDSCREsp, boatDSCRArp, boatDSCRUr, boatDSCRSwe, boatDSCRGer;

    static void fields(engine::RecordFields<Boat>& f);
};
