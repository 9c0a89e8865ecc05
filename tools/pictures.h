// The shop program's pictures and window icon in a working folder:
// companylogo.gif, larrow.jpg, rarrow.jpg, VISA.jpg, MASTERCARD2.jpg,
// interac.jpg, cheque.jpg, QOR_small.gif, PHOTO2a.jpg, aboutqor.jpg and
// crsmall.ico, each in the format its name says.
//
// They are made once, at build time (pictures.cmake), and installed as data
// in share/qor/pictures beside the programs' bin/ folder; `qortool init` and
// the program's first start copy them from there.
//
// Promises: a file that already exists under one of these names (the shop's
// own logo, say) is left exactly as it is; a picture is either copied whole,
// synced, or not at all (copied under a temporary name, then renamed without
// replacing), so running again after a failure finishes the job.
//
// Errors: std::runtime_error naming the folder or file and the reason: the
// working folder missing, a picture missing from the installed ones, a file
// that cannot be read or written.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace qor {

// The picture and icon file names, in the order they are copied.
std::vector<std::string_view> pictureFileNames();

// share/qor/pictures beside the running program's bin/ folder (its folder's
// parent): /usr/share/qor/pictures for /usr/bin/qortool, and the build
// tree's share/qor/pictures for a program run from the build.
std::filesystem::path installedPicturesFolder();

// Copies the missing pictures from `from` into `folder` and returns the
// files it wrote.
std::vector<std::filesystem::path> copyPictures(const std::filesystem::path& from, const std::filesystem::path& folder);

}  // namespace qor
