/*
 * Gives a button its click sound through an AudioSource created at start; the click listener and
 * the bound operation both end in PlaySound.
 */
#include "game/flow/pause/ButtonSound.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/WhileAlive.hpp"
#include "engine/ui/Button.hpp"

void ButtonSound::start() {
    engine::AudioSource* source = game_object().add_component<engine::AudioSource>();
    source->clip = sound;
    source->play_on_awake = false;
    source_ = source;
    if (engine::Button* button = get_component<engine::Button>())
        // The button may outlive this component.
        button->on_click.add_listener(engine::while_alive(this, &ButtonSound::PlaySound)).keep();
}

void ButtonSound::PlaySound() {
    // A call before start() finds the reference empty and does nothing.
    if (engine::AudioSource* source = source_.get()) source->play_one_shot(sound);
}

STEPPE_COMPONENT(ButtonSound).field("sound", &ButtonSound::sound).op("PlaySound", &ButtonSound::PlaySound);
