// Program-wide values that start over with every new runtime.
//
// The game keeps some values for the whole run (static flags, singletons' instances, the pause
// status). Declaring them as RunValue<T> gives them their program-start value again whenever a
// Runtime is made, so one test never leaks state into the next.
//
//   static inline engine::RunValue<bool> Mount{false};
#pragma once

#include <utility>

namespace engine {

class RunValueBase {
public:
    RunValueBase();
    RunValueBase(const RunValueBase&) = delete;
    RunValueBase& operator=(const RunValueBase&) = delete;
    virtual void reset() = 0;
    static void reset_all();  // called by each new Runtime

protected:
    ~RunValueBase() = default;
};

template <class T> class RunValue final : public RunValueBase {
public:
    RunValue() : RunValue(T{}) {}
    explicit RunValue(T initial) : initial_(initial), value_(std::move(initial)) {}
    RunValue& operator=(T value) {
        value_ = std::move(value);
        return *this;
    }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    T& get() { return value_; }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    void reset() override { value_ = initial_; }

private:
    T initial_;
    T value_;
};

}  // namespace engine
