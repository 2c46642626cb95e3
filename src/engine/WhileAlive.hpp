// while_alive: a callback that reaches a component only while it exists.
//
// Services, buttons and tweens call back later, when the component that asked may be gone.
// `while_alive(this, &T::Method)` and `while_alive(this, [](T& self, args...) { ... })` keep the
// component by handle (engine::Ref) and forward the call's arguments to it while it is alive; once
// it has been destroyed the callback does nothing. The callable may be stored anywhere a
// std::function of the matching signature is expected.
#pragma once

#include <utility>

#include "engine/Object.hpp"

namespace engine {

template <class T, class R, class... Args> auto while_alive(T* object, R (T::*method)(Args...)) {
    return [self = Ref<T>(object), method](Args... args) {
        if (T* alive = self.get()) (alive->*method)(std::forward<Args>(args)...);
    };
}

template <class T, class F> auto while_alive(T* object, F body) {
    return [self = Ref<T>(object), body = std::move(body)](auto&&... args) {
        if (T* alive = self.get()) body(*alive, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
