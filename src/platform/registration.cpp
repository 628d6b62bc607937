// The runner's registration entries: each puts the GTK implementation of one platform
// service into the registry handle it is given.

#include "app/embedding.h"
#include "app/embedding_internal.h"
#include "platform/gtk_file_chooser.h"
#include "platform/gtk_printing.h"
#include "platform/gtk_url_opener.h"

extern "C" {

void vidaroradi_file_chooser_register(VidaroradiRegistrar* registrar) {
  vidaroradi::app::servicesOf(registrar).setFileChooser(
      std::make_unique<vidaroradi::platform::NativeFileChooser>());
}

void vidaroradi_printing_register(VidaroradiRegistrar* registrar) {
  vidaroradi::app::servicesOf(registrar).setPrinting(
      std::make_unique<vidaroradi::platform::DialogPrinting>());
}

void vidaroradi_url_opener_register(VidaroradiRegistrar* registrar) {
  vidaroradi::app::servicesOf(registrar).setUrlOpener(
      std::make_unique<vidaroradi::platform::BrowserUrlOpener>());
}

}  // extern "C"
