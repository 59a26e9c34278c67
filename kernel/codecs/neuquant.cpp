/*
 * Learns a palette of up to 256 colours from a picture and maps every pixel to it. A Network owns
 * the pixels' red, green and blue bytes, and its calls must come in order: Learn pulls neurons
 * towards sampled pixels, Unbias drops the fixed-point shift and fixes palette indices, Palette
 * reads the colours, and BuildIndex sorts the neurons by green for Search, which ReduceByNeuQuant
 * calls once per pixel. While learning, colour values stay shifted left by 4 bits, and frequencies
 * and biases are scaled by 2^16.
 */
#include "kernel/codecs/neuquant.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kernel/codecs/indexed_picture.h"

namespace polvex {

namespace {

constexpr int kNetBiasShift = 4;     // colour values are kept shifted by this
constexpr int kIntBiasShift = 16;    // frequency and bias scale
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
// The frequency a nearest neuron gains per contest, 1/1024 of 2^16.
constexpr int kBeta = (1 << kIntBiasShift) >> kBetaShift;                   // 64
// The bias a nearest neuron loses per contest.
constexpr int kBetaGamma = (1 << kIntBiasShift) << (kGammaShift - kBetaShift);  // 65536
constexpr int kCycles = 100;
constexpr int kRadiusBiasShift = 6;
// A start radius of 32 neurons, kept shifted by 6 bits so that it can shrink in small steps.
constexpr int kInitRadius = 32 << kRadiusBiasShift;  // 2048
constexpr int kRadiusDecrease = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;  // 1024
constexpr int kRadBias = 1 << 8;
constexpr int kAlphaRadBias = 1 << (kAlphaBiasShift + 8);
constexpr int kRadPowerEntries = 32;
constexpr int kMinPixels = 503;
// Sampling steps: the first of the first three primes that does not divide the buffer length, else
// 503.
constexpr std::array<int, 4> kPrimes = {499, 491, 487, 503};

struct Neuron {
  int c[3];   // red, green, blue (shifted while learning)
  int index;  // the palette entry, fixed when unbiased
};

class Network {
 public:
  // ReduceByNeuQuant keeps size within 1 to 256, which Palette and the neuron indices rely on.
  Network(std::vector<uint8_t> pixels, int size, int sampleFactor)
      : pixels_(std::move(pixels)), size_(size), sampleFactor_(sampleFactor), neurons_(size), freq_(size), bias_(size) {
    Init();
  }

  void Learn();
  void Unbias();
  QVector<QRgb> Palette() const;
  void BuildIndex();
  int Search(int red, int green, int blue) const;
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  void Init();
  int Contest(int red, int green, int blue);
  void AlterSingle(int alpha, int i, int red, int green, int blue);
  void AlterNeighbours(int radius, int i, int red, int green, int blue);
  void SetRadiusPowers(int alpha, int radius);

  std::vector<uint8_t> pixels_;  // red, green, blue of every pixel
  int size_;
  int sampleFactor_;
  std::vector<Neuron> neurons_;
  // Each neuron's share of wins, scaled by 2^16.
  std::vector<int> freq_;
  // Grows for neurons that rarely win, making them look nearer in Contest.
  std::vector<int> bias_;
  // For each green value 0 to 255, the neuron position where Search starts.
  std::array<int, 256> greenIndex_{};
  // The learning rate for each distance from the winner within the radius.
  std::array<int, kRadPowerEntries> radPower_{};
};

// The same start network for every size: grey levels 16i, frequency 256.
void Network::Init() {
  for (int i = 0; i < size_; ++i) {
    // E.g. i = 3 gives (3 << 12) / 256 = 48, grey 3 once the 4-bit shift is removed.
    const int v = (i << (kNetBiasShift + 8)) / 256;
    neurons_[i] = {{v, v, v}, i};
    freq_[i] = (1 << kIntBiasShift) / 256;
    bias_[i] = 0;
  }
}

// The winner by least biased distance; the nearest neuron gains frequency.
int Network::Contest(int red, int green, int blue) {
  int bestDistance = INT32_MAX, bestBiased = INT32_MAX, best = -1, bestBiasedPos = -1;
  for (int i = 0; i < size_; ++i) {
    const int* c = neurons_[i].c;
    const int distance = std::abs(c[0] - red) + std::abs(c[1] - green) + std::abs(c[2] - blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
    // The bias is scaled down from 2^16 to the colour scale of 2^4 before it is subtracted.
    const int biased = distance - (bias_[i] >> (kIntBiasShift - kNetBiasShift));
    if (biased < bestBiased) {
      bestBiased = biased;
      bestBiasedPos = i;
    }
    // Every neuron's frequency decays by 1/1024 and its bias grows by that amount times 2^10; with
    // the start frequency 256, 256 >> 10 is 0, so nothing changes here until a frequency reaches
    // 1024.
    const int betaFreq = freq_[i] >> kBetaShift;
    freq_[i] -= betaFreq;
    bias_[i] += betaFreq << kGammaShift;
  }
  // The nearest neuron is rewarded, while the biased winner is the one returned and moved.
  freq_[best] += kBeta;
  bias_[best] -= kBetaGamma;
  return bestBiasedPos;
}

void Network::AlterSingle(int alpha, int i, int red, int green, int blue) {
  int* c = neurons_[i].c;
  const int input[3] = {red, green, blue};
  // Moves each component alpha/1024 of the way to the input, in 64 bits so that the product cannot
  // overflow.
  for (int k = 0; k < 3; ++k) c[k] -= static_cast<int>(static_cast<int64_t>(alpha) * (c[k] - input[k]) / kInitAlpha);
}

// Neighbours within the radius, on both sides, inside the network.
void Network::AlterNeighbours(int radius, int i, int red, int green, int blue) {
  // lo and hi are exclusive bounds, clamped so that only existing neurons are moved.
  const int lo = std::max(i - radius, -1), hi = std::min(i + radius, size_);
  const int input[3] = {red, green, blue};
  int j = i + 1, k = i - 1, q = 0;
  while (j < hi || k > lo) {
    // q is the distance from the winner, so neurons further out get a weaker pull.
    const int64_t a = radPower_[++q];
    for (int* c : {j < hi ? neurons_[j].c : nullptr, k > lo ? neurons_[k].c : nullptr}) {
      if (!c) continue;
      // The divisor 2^18 removes both alpha's 2^10 scale and the radius table's 2^8 scale.
      for (int m = 0; m < 3; ++m) c[m] -= static_cast<int>(a * (c[m] - input[m]) / kAlphaRadBias);
    }
    if (j < hi) ++j;
    if (k > lo) --k;
  }
}

void Network::SetRadiusPowers(int alpha, int radius) {
  for (int i = 0; i < radius && i < kRadPowerEntries; ++i)
    radPower_[i] = alpha * (((radius * radius - i * i) * kRadBias) / (radius * radius));
}

void Network::Learn() {
  const int length = static_cast<int>(pixels_.size());
  // Larger sample factors shrink alpha more slowly: factor 1 gives 30, factor 10 gives 33.
  const int alphaDecrease = 30 + (sampleFactor_ - 1) / 3;
  // Counted in pixels, as the buffer holds 3 bytes each; delta spreads the 100 shrink steps over
  // the samples, e.g. 30000 bytes at factor 1 give 10000 samples and a delta of 100.
  const int samplePixels = length / (3 * sampleFactor_);
  const int delta = std::max(samplePixels / kCycles, 1);
  int alpha = kInitAlpha;
  int biasedRadius = kInitRadius;
  int radius = biasedRadius >> kRadiusBiasShift;
  if (radius <= 1) radius = 0;
  SetRadiusPowers(alpha, radius);
  // When a prime p does not divide the length, the gcd of 3p and the length is 3, so stepping
  // modulo the length reaches each pixel's start before repeating.
  int step = 3 * kPrimes[3];
  for (int p = 0; p < 3; ++p)
    if (length % kPrimes[p] != 0) {
      step = 3 * kPrimes[p];
      break;
    }
  int position = 0;
  for (int i = 1; i <= samplePixels; ++i) {
    const int red = pixels_[position] << kNetBiasShift, green = pixels_[position + 1] << kNetBiasShift,
              blue = pixels_[position + 2] << kNetBiasShift;
    const int winner = Contest(red, green, blue);
    AlterSingle(alpha, winner, red, green, blue);
    if (radius) AlterNeighbours(radius, winner, red, green, blue);
    position += step;
    while (position >= length) position -= length;
    // Every delta samples, alpha shrinks by 1/alphaDecrease and the radius by 1/30, and the
    // neighbour rates are recomputed; a radius of 1 or less turns neighbour updates off.
    if (i % delta == 0) {
      alpha -= alpha / alphaDecrease;
      biasedRadius -= biasedRadius / kRadiusDecrease;
      radius = biasedRadius >> kRadiusBiasShift;
      if (radius <= 1) radius = 0;
      SetRadiusPowers(alpha, radius);
    }
  }
}

void Network::Unbias() {
  for (int i = 0; i < size_; ++i) {
    // Drops the 4-bit learning shift, back to 8-bit colour values.
    for (int& c : neurons_[i].c) c >>= kNetBiasShift;
    // Fixed now, because BuildIndex reorders neurons while Search must still return palette
    // entries.
    neurons_[i].index = i;
  }
}

QVector<QRgb> Network::Palette() const {
  // Entries from size_ up stay black.
  QVector<QRgb> palette(kPaletteEntries, qRgb(0, 0, 0));
  for (const Neuron& n : neurons_) palette[n.index] = qRgb(n.c[0], n.c[1], n.c[2]);
  return palette;
}

// Sorts the neurons by green and indexes the first neuron of each green value.
void Network::BuildIndex() {
  // A selection sort on green; previous and start track the run of neurons sharing the current
  // green value.
  int previous = 0, start = 0;
  for (int i = 0; i < size_; ++i) {
    int smallest = i;
    for (int j = i + 1; j < size_; ++j)
      if (neurons_[j].c[1] < neurons_[smallest].c[1]) smallest = j;
    std::swap(neurons_[i], neurons_[smallest]);
    const int green = neurons_[i].c[1];
    if (green != previous) {
      // E.g. a run at positions 4 to 7 with green 20 ends at i = 8 with start 4, so
      // greenIndex_[20] = 6; greens that no neuron has, between two runs, point at i.
      greenIndex_[previous] = (start + i) >> 1;
      for (int j = previous + 1; j < green; ++j) greenIndex_[j] = i;
      previous = green;
      start = i;
    }
  }
  // Closes the last run and points all greens above it at the last neuron.
  greenIndex_[previous] = (start + size_ - 1) >> 1;
  for (int j = previous + 1; j < 256; ++j) greenIndex_[j] = size_ - 1;
}

// The palette entry nearest to the colour, searched outwards from its green.
int Network::Search(int red, int green, int blue) const {
  int bestDistance = 1000, best = -1;
  // i walks up and j walks down from the start neuron; since neurons are sorted by green, each
  // side stops once its green difference alone reaches the best distance.
  int i = greenIndex_[green], j = i - 1;
  const auto consider = [&](const Neuron& n, int greenDistance) {
    int distance = std::abs(greenDistance) + std::abs(n.c[0] - red);
    // Skips the blue term when green and red are already too far.
    if (distance >= bestDistance) return;
    distance += std::abs(n.c[2] - blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = n.index;
    }
  };
  while (i < size_ || j >= 0) {
    if (i < size_) {
      const Neuron& n = neurons_[i];
      if (n.c[1] - green >= bestDistance) {
        i = size_;
      } else {
        ++i;
        consider(n, n.c[1] - green);
      }
    }
    if (j >= 0) {
      const Neuron& n = neurons_[j];
      if (green - n.c[1] >= bestDistance) {
        j = -1;
      } else {
        --j;
        consider(n, green - n.c[1]);
      }
    }
  }
  // best stays -1 only when nothing came within 1000; entry 0 is then used.
  return std::max(best, 0);
}

// Every pixel's red, green and blue, row after row.
std::vector<uint8_t> LearningBuffer(const QImage& picture) {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(picture.width()) * picture.height() * 3);
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      pixels.push_back(static_cast<uint8_t>(qRed(row[x])));
      pixels.push_back(static_cast<uint8_t>(qGreen(row[x])));
      pixels.push_back(static_cast<uint8_t>(qBlue(row[x])));
    }
  }
  return pixels;
}

}  // namespace

QImage ReduceByNeuQuant(const QImage& picture, int colours, int sampleFactor,
                        const std::function<void(std::string_view text)>& report) {
  if (colours < 1 || colours > kPaletteEntries || picture.isNull() || picture.format() == QImage::Format_Indexed8)
    return {};
  if (static_cast<long long>(picture.width()) * picture.height() < kMinPixels) {
    report("Pic too small: must have at least 600 pixels");
    return {};
  }
  // RGB32 makes every scan line a row of QRgb values for LearningBuffer.
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  if (source.isNull()) return {};
  if (sampleFactor < 1 || sampleFactor > 80) sampleFactor = 1;
  Network network(LearningBuffer(source), colours, sampleFactor);
  network.Learn();
  network.Unbias();
  QImage reduced = NewIndexedPicture(source.width(), source.height(), network.Palette());
  if (reduced.isNull()) return {};
  // Called after Palette; sorting moves neurons but keeps their palette index.
  network.BuildIndex();
  const uint8_t* p = network.Pixels().data();
  for (int y = 0; y < reduced.height(); ++y) {
    uchar* row = reduced.scanLine(y);
    // p walks the pixels row after row, 3 bytes each, as LearningBuffer laid them out.
    for (int x = 0; x < reduced.width(); ++x, p += 3) row[x] = static_cast<uchar>(network.Search(p[0], p[1], p[2]));
  }
  return reduced;
}

}  // namespace polvex
