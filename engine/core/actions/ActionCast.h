#pragma once
// Ownership casts for actions. clone() and reverse() hand back the base type; containers that
// hold a narrower type (a sequence holds finite actions, an ease holds an interval) narrow it
// here. A cast that does not fit gives null, which the caller logs and replaces.
#include <memory>

#include "engine/core/Action.h"

namespace engine {

template <class T>
std::unique_ptr<T> narrowAction(std::unique_ptr<Action> action) {
    if (T* narrowed = dynamic_cast<T*>(action.get())) {
        action.release();
        return std::unique_ptr<T>(narrowed);
    }
    return nullptr;
}

}  // namespace engine
