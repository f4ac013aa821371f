/*
 * Maps each named compositing operation to a pair of blend factors, source first and destination
 * second, through the same of_factors that custom factors use.
 */
#include <pictor/composite.hpp>

namespace pictor {

CompositeOperationState CompositeOperationState::of(CompositeOperation operation) {
    using enum BlendFactor;
    switch (operation) {
    case CompositeOperation::SourceOver:
        // One for the source suits colours already multiplied by their alpha: a source of alpha
        // 0.25 is added whole, over 0.75 of the destination.
        return of_factors(One, OneMinusSrcAlpha);
    case CompositeOperation::SourceIn:
        return of_factors(DstAlpha, Zero);
    case CompositeOperation::SourceOut:
        return of_factors(OneMinusDstAlpha, Zero);
    case CompositeOperation::SourceAtop:
        return of_factors(DstAlpha, OneMinusSrcAlpha);
    case CompositeOperation::DestinationOver:
        return of_factors(OneMinusDstAlpha, One);
    case CompositeOperation::DestinationIn:
        return of_factors(Zero, SrcAlpha);
    case CompositeOperation::DestinationOut:
        return of_factors(Zero, OneMinusSrcAlpha);
    case CompositeOperation::DestinationAtop:
        return of_factors(OneMinusDstAlpha, SrcAlpha);
    case CompositeOperation::Lighter:
        return of_factors(One, One);
    case CompositeOperation::Copy:
        return of_factors(One, Zero);
    case CompositeOperation::Xor:
        return of_factors(OneMinusDstAlpha, OneMinusSrcAlpha);
    }
    // Reached only by a value outside the listed operations, which gets the default state.
    return {};
}

} // namespace pictor
