// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

// What the program and the reader it loads into the office agree on.
namespace slate {

// The library's path from the program's folder: in a folder of its own, since it is loaded by
// the office, never by the system's loader.
inline constexpr char kReaderLibraryName[] = "office/slatemere-office-reader.so";
inline constexpr char kReaderImplementation[] = "example.slatemere.PresentationReader";
// The names of the reader's arguments.
inline constexpr char kReaderDocument[] = "Document";
inline constexpr char kReaderFonts[] = "Fonts";
// Given these, the reader draws slides as pictures instead (see unoslidepictures.h).
inline constexpr char kReaderPictureFolder[] = "PictureFolder";
inline constexpr char kReaderPictureName[] = "PictureName";
inline constexpr char kReaderPictureWidth[] = "PictureWidth";
inline constexpr char kReaderPictureSlides[] = "PictureSlides";

}  // namespace slate
