#pragma once

namespace MGraph1 {

// A value v maps to the pixel (v + offset) × scale + origin, the origin being the plot
// rectangle's left edge (x) or top edge (y); the pixel p maps back to (p - origin) / scale -
// offset. An axis's unit record has the same two numbers: its factor and an offset.
struct Transform {
    double scale = 1.0;
    double offset = 0.0;
};

// An element not yet given a transform draws through the identity.
inline Transform TransformOr(const Transform* transform)
{
    return transform != nullptr ? *transform : Transform{};
}

}  // namespace MGraph1
