#pragma once

// The identifiers of the calculation interfaces the analysis objects answer.

#include "host/simple_unknown.h"
#include "kymora/calc/calc_interfaces.h"

template <>
struct InterfaceId<ICalcEnum> {
    static constexpr const IID& iid = IID_ICalcEnum;
};
template <>
struct InterfaceId<IEnumEventEx> {
    static constexpr const IID& iid = IID_IEnumEventEx;
};
template <>
struct InterfaceId<IEnumFloatEx> {
    static constexpr const IID& iid = IID_IEnumFloatEx;
};
