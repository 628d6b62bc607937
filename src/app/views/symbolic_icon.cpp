#include "app/views/symbolic_icon.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <array>
#include <map>
#include <utility>
#include <system_error>

namespace vidaroradi::app {

namespace {

// The toolkit's default theme, whose files are laid out as <size>x<size>/<context>/.
constexpr const char* kDefaultTheme = "Adwaita";
constexpr std::array<int, 7> kSizes{16, 24, 32, 48, 64, 96, 128};
constexpr std::array<const char*, 12> kContexts{
    "actions", "ui",      "places",     "emblems", "status", "mimetypes",
    "apps",    "devices", "categories", "emotes",  "legacy", "animations"};

// Where the toolkit looks for icon themes, in its order.
std::vector<std::filesystem::path> iconFolders() {
  std::vector<std::filesystem::path> folders{std::filesystem::path(g_get_user_data_dir()) /
                                             "icons"};
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir) {
    folders.push_back(std::filesystem::path(*dir) / "icons");
  }
  return folders;
}

bool usesDefaultTheme() {
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-icon-theme-name", &name, nullptr);
  const bool isDefault = name && std::string(name) == kDefaultTheme;
  g_free(name);
  return isDefault;
}

int screenScale() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  return monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
}

// The default theme's file of the icon at the size, looked for once per process: a list
// makes the same few icons for every row.
std::optional<std::filesystem::path> defaultThemeFile(const std::string& iconName,
                                                      int pixelSize) {
  static std::map<std::pair<std::string, int>, std::optional<std::filesystem::path>> found;
  const auto key = std::make_pair(iconName, pixelSize);
  if (const auto known = found.find(key); known != found.end()) return known->second;
  auto file = symbolicIconFile(iconFolders(), kDefaultTheme, iconName, pixelSize);
  found.emplace(key, file);
  return file;
}

}  // namespace

std::optional<std::filesystem::path> symbolicIconFile(
    const std::vector<std::filesystem::path>& iconFolders, const std::string& theme,
    const std::string& iconName, int pixelSize) {
  const std::string file = iconName + ".symbolic.png";
  // The sizes to try: from the smallest that is large enough, then the smaller ones.
  std::vector<int> sizes;
  for (int size : kSizes) {
    if (size >= pixelSize) sizes.push_back(size);
  }
  for (auto it = kSizes.rbegin(); it != kSizes.rend(); ++it) {
    if (*it < pixelSize) sizes.push_back(*it);
  }
  for (const auto& folder : iconFolders) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder / theme, error)) continue;
    for (int size : sizes) {
      const auto sized = folder / theme / (std::to_string(size) + "x" + std::to_string(size));
      if (!std::filesystem::is_directory(sized, error)) continue;
      for (const char* context : kContexts) {
        const auto candidate = sized / context / file;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
      }
    }
  }
  return std::nullopt;
}

Gtk::Image* makeSymbolicImage(const std::string& iconName, int pixelSize) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  std::optional<std::filesystem::path> file;
  if (usesDefaultTheme()) file = defaultThemeFile(iconName, pixelSize * screenScale());
  if (file) {
    GFile* location = g_file_new_for_path(file->c_str());
    GIcon* icon = g_file_icon_new(location);
    // A file whose name ends in ".symbolic.png" is drawn in the colour of the text.
    gtk_image_set_from_gicon(image->gobj(), icon, GTK_ICON_SIZE_MENU);
    g_object_unref(icon);
    g_object_unref(location);
  } else {
    image->set_from_icon_name(iconName, Gtk::ICON_SIZE_MENU);
  }
  image->set_pixel_size(pixelSize);
  return image;
}

}  // namespace vidaroradi::app
