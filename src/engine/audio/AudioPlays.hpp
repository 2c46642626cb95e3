// AudioPlays: where a front end hears the run's sounds. The runtime itself mixes no samples; a
// front end that does (the window's sound output) sets a listener here, and every AudioSource
// play (one-shots included, muted ones too, at volume 0) is passed to it on the game thread at
// the moment it happens, after the source has recorded it (last_play() holds it).
//
// Rules:
// - At most one listener; none by default, and then a play costs one pointer test.
// - The listener is told the source and nothing is copied: it reads what it needs during the
//   call and keeps no reference to the source beyond it (a Ref<AudioSource> if it must).
// - A listener must outlive its registration: it removes itself (set_listener(nullptr)) before
//   it goes.
#pragma once

#include "engine/WorldSystem.hpp"

namespace engine {

class AudioSource;
class Runtime;

class AudioPlays final : public WorldSystem {
public:
    class Listener {
    public:
        virtual void heard(AudioSource& source) = 0;

    protected:
        ~Listener() = default;
    };

    explicit AudioPlays(Runtime&) {}

    void set_listener(Listener* listener) { listener_ = listener; }
    Listener* listener() const { return listener_; }
    void played(AudioSource& source) {
        if (listener_) listener_->heard(source);
    }

private:
    Listener* listener_ = nullptr;
};

}  // namespace engine
