// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

namespace slate {

// A picture's pixels in brief: the average colour of each cell of an 8×8 grid laid over it,
// red, green and blue a byte each, row by row. Empty for bytes that are no uncompressed device
// independent bitmap (with or without its file header) of 1, 4, 8, 24 or 32 bits a pixel.
QByteArray pictureFingerprint(const QByteArray& bitmap);

// Whether two fingerprints show the same picture: one saved again in another encoding stays
// within a few steps of colour per cell, another picture does not. Two empty ones (pictures
// that could not be read) count as the same, as nothing tells them apart.
bool samePicture(const QByteArray& a, const QByteArray& b);

}  // namespace slate
