#pragma once
// Reduction of a 32-bit picture to a learned palette of n colours with the
// NeuQuant neural-network quantiser (Anthony Dekker's published algorithm):
// a network of n neurons learns from sampled pixels, and every pixel is then
// mapped to its nearest neuron.
#include <QImage>

#include <functional>
#include <string_view>

namespace polvex {

// The 8-bit picture with the learned palette (entries n to 255 black). Null
// for n outside 1 to 256, a null or palette picture, or a picture of fewer than
// 503 pixels (reported). A sample factor outside 1 to 80 counts as 1.
QImage ReduceByNeuQuant(const QImage& picture, int colours, int sampleFactor,
                        const std::function<void(std::string_view text)>& report);

}  // namespace polvex
