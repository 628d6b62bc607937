/*
 * Prints PDF bytes through GTK's print dialog, drawing each page with poppler. printPdf parses the
 * bytes into a PrintJob and attaches the job to a GtkPrintOperation. It connects two handlers:
 * draw-page scales one PDF page onto each sheet, and done settles the job's task and releases the
 * operation. The operation runs asynchronously. printPdf throws for unreadable bytes or for a
 * failure reported at start, and otherwise awaits the done task.
 */
#include "platform/gtk_printing.h"

#include <gtk/gtk.h>

#include <memory>
#include <stdexcept>

#include "platform/poppler_functions.h"

namespace vidaroradi::platform {

namespace {

// The document's pages are drawn by poppler into the print context, one page per sheet.
struct PrintJob {
  // The bytes that poppler reads without copying; the destructor body unrefs the document before
  // the members, including these bytes, are destroyed.
  std::vector<unsigned char> pdf;
  PopplerDocument* document = nullptr;
  TaskSource<void> done;
  ~PrintJob() {
    if (document) g_object_unref(document);
  }
};

}  // namespace

Task<void> DialogPrinting::printPdf(std::vector<unsigned char> pdf, std::string jobName) {
  auto job = std::make_shared<PrintJob>();
  job->pdf = std::move(pdf);
  GError* error = nullptr;
  // A static GBytes does not copy, so the document borrows job->pdf; the PrintJob holds both
  // together.
  GBytes* bytes = g_bytes_new_static(job->pdf.data(), job->pdf.size());
  job->document = popplerFunctions().documentNewFromBytes(bytes, nullptr, &error);
  g_bytes_unref(bytes);
  if (!job->document) {
    std::string message = error ? error->message : "Cannot read the PDF document";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }

  GtkPrintOperation* operation = gtk_print_operation_new();
  gtk_print_operation_set_job_name(operation, jobName.c_str());
  gtk_print_operation_set_n_pages(operation, popplerFunctions().documentGetNPages(job->document));
  gtk_print_operation_set_use_full_page(operation, TRUE);
  // The operation owns this shared_ptr through its "job" data key and deletes it when the
  // operation is finalized, which keeps the job alive for both handlers.
  auto* holder = new std::shared_ptr<PrintJob>(job);  // freed with the operation
  g_object_set_data_full(G_OBJECT(operation), "job", holder,
                         [](gpointer data) { delete static_cast<std::shared_ptr<PrintJob>*>(data); });
  g_signal_connect(operation, "draw-page",
                   G_CALLBACK(+[](GtkPrintOperation* op, GtkPrintContext* context, gint pageNr,
                                  gpointer) {
                     auto& j = *static_cast<std::shared_ptr<PrintJob>*>(
                         g_object_get_data(G_OBJECT(op), "job"));
                     PopplerPage* page = popplerFunctions().documentGetPage(j->document, pageNr);
                     if (!page) return;
                     cairo_t* cr = gtk_print_context_get_cairo_context(context);
                     double width = 0;
                     double height = 0;
                     popplerFunctions().pageGetSize(page, &width, &height);
                     double sx = gtk_print_context_get_width(context) / width;
                     double sy = gtk_print_context_get_height(context) / height;
                     // The smaller factor fits the whole page on the sheet without distortion: a
                     // 600 by 800 page on a 300 by 600 sheet gives sx 0.5 and sy 0.75, so the
                     // scale is 0.5.
                     double scale = sx < sy ? sx : sy;
                     cairo_save(cr);
                     cairo_scale(cr, scale, scale);
                     popplerFunctions().pageRenderForPrinting(page, cr);
                     cairo_restore(cr);
                     g_object_unref(page);
                   }),
                   nullptr);
  g_signal_connect(operation, "done",
                   G_CALLBACK(+[](GtkPrintOperation* op, GtkPrintOperationResult result, gpointer) {
                     // A copy, not a reference: the unref below may finalize the operation and
                     // delete the holder, and the job must outlive that.
                     auto job = *static_cast<std::shared_ptr<PrintJob>*>(
                         g_object_get_data(G_OBJECT(op), "job"));
                     if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
                       GError* e = nullptr;
                       gtk_print_operation_get_error(op, &e);
                       std::string message = e ? e->message : "Printing failed";
                       g_clear_error(&e);
                       job->done.setException(std::make_exception_ptr(std::runtime_error(message)));
                     } else {
                       job->done.setValue();
                     }
                     g_object_unref(op);
                   }),
                   nullptr);
  gtk_print_operation_set_allow_async(operation, TRUE);
  // The task is taken before the run starts, since the done handler can already fire inside
  // gtk_print_operation_run.
  auto task = job->done.task();
  GtkPrintOperationResult result = gtk_print_operation_run(
      operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, &error);
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
    std::string message = error ? error->message : "Printing failed";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  co_await task;
}

}  // namespace vidaroradi::platform
