// Component types as small numbers: each component carries its most-derived type's
// number from registration, so asking an object for a component of a final type
// compares integers instead of type names (a failed type_info comparison compares
// the mangled names, and UI hit tests ask it of every element on screen).
#pragma once

#include <typeinfo>

namespace td {

// The number of a type, the same for equal types however many copies of its
// type_info the program's modules hold (named types are matched by name; a type
// local to one file, whose name begins with '*', by its type_info alone, as the
// language's own comparison does).
int ComponentTypeNumber(const std::type_info& type);

template <class T>
int ComponentTypeNumberOf() {
    static const int number = ComponentTypeNumber(typeid(T));
    return number;
}

}  // namespace td
