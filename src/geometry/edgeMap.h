#ifndef EDGEMAP_H
#define EDGEMAP_H

#include "geometry/samplerBuffer.h"

// Edge analysis of a sampler's RGBA buffer (B, G, R, A bytes per pixel).
// Every buffer here is width × height, element (x, j) at j × width + x, in
// the RGBA buffer's row order. Every step runs on `workers` threads and gives
// the same result for any count.

// Weights are clamped to 0..1. With the colour weights r, g, b all 0 the
// alpha edges at `threshold` are found, else the colour gradients.
SamplerBuffer<float> getEdgeBufferFloat(const unsigned char* rgba, int width, int height, float r, float g,
                                        float b, float a, float threshold, int workers);

// The colour mode's curve from a gradient magnitude to an edge value 0..1:
// weak gradients are cut to 0 and the curve rises to 1 at 1024.
float colorEdgeValue(float e);

// In place: 3 × 3 weights 0.25 / 0.125 / 0.0625; the border becomes 0.
void gaussianBlur(SamplerBuffer<float>& edge, int width, int height, int workers);
// In place: thins to ridges one pixel wide, then bridges and closes small gaps
// (each a scan column by column that sees its own earlier fills).
void findLocalMaximas(SamplerBuffer<float>& edge, int width, int height, int workers);
// The mask: one byte per element, trunc(value × 255).
SamplerBuffer<unsigned char> getGrayBuffer(const SamplerBuffer<float>& edge, int workers);

#endif
