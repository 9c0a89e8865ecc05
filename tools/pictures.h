// Puts the shop program's pictures and window icon into a working folder:
// companylogo.gif, larrow.jpg, rarrow.jpg, VISA.jpg, MASTERCARD2.jpg,
// interac.jpg, cheque.jpg, QOR_small.gif, PHOTO2a.jpg, aboutqor.jpg and
// crsmall.ico, each in the format its name says.
//
// Promises: a file that already exists under one of these names (the shop's
// own logo, say) is left exactly as it is; a picture is either written whole
// or not at all, so running again after a failure finishes the job.
//
// Works with or without a running QGuiApplication: without one it starts an
// offscreen one for the drawing. A running QCoreApplication that is not a
// QGuiApplication cannot draw text and is refused.
//
// Errors: std::runtime_error naming the folder or file and the reason, when
// the folder is missing or a file cannot be written.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace qor {

// The picture and icon file names, in the order they are written.
std::vector<std::string_view> pictureFileNames();

// Writes the missing pictures into folder and returns the files it wrote.
std::vector<std::filesystem::path> drawPictures(const std::filesystem::path& folder);

}  // namespace qor
