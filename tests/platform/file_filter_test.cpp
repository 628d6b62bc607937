// The file chooser's groups accept their extensions in any letter case, as GTK's own filter
// decides it.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/file_filter.h"
#include "ui/support/gtk_session.h"

namespace vidaroradi::testing::ui {
namespace {

bool accepts(GtkFileFilter* filter, const std::string& name) {
  // Only the display name is filled in and flagged, so the filter judges by the name alone.
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name.c_str();
  return gtk_file_filter_filter(filter, &info);
}

TEST(FileFilter, PicturesAreMatchedInAnyCase) {
  ensureGtk();
  // g_object_ref_sink takes over the new filter's floating reference, so the unref at the end
  // frees it.
  GtkFileFilter* filter = g_object_ref_sink(
      platform::makeFileFilter("Bilder", {"png", "jpg", "jpeg", "gif"}));
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "Bilder");
  for (const char* name : {"IMG_0001.JPG", "b.Jpeg", "scan.png", "foto.PNG", "anim.GIF",
                           "x.jpg.JPG"}) {
    EXPECT_TRUE(accepts(filter, name)) << name;
  }
  // A name must end in a dot and one of the extensions, so a bare "jpg", a shorter "jp", a longer
  // "pngx" and a later ".txt" all fail.
  for (const char* name : {"notes.txt", "IMG_0001.JPG.txt", "jpg", "bild.jp", "a.pngx"}) {
    EXPECT_FALSE(accepts(filter, name)) << name;
  }
  g_object_unref(filter);
}

TEST(FileFilter, PatternsKeepOtherCharactersLiteral) {
  EXPECT_EQ(platform::anyCasePattern("vidaroradi"), "*.[vV][iI][dD][aA][rR][oO][rR][aA][dD][iI]");
  // Digits have no case and stay as they are, while a star becomes "[*]" so that it matches only
  // itself.
  EXPECT_EQ(platform::anyCasePattern("mp4"), "*.[mM][pP]4");
  EXPECT_EQ(platform::anyCasePattern("a*b"), "*.[aA][*][bB]");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
