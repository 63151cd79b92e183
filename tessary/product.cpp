/*
 * Gathers the version numbers and addresses given by build macros into one record and forms the
 * display texts from it.
 */
#include "tessary/product.h"

namespace tessary {

const Product& ThisProduct() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const Product product{TESSARY_VERSION_MAJOR, TESSARY_VERSION_MINOR, TESSARY_VERSION_REVISION,
                               TESSARY_WEB_PAGE,      TESSARY_MAIL_ADDRESS,  TESSARY_HOME_PAGE};
  return product;
}

namespace {
// Leaves out the revision, which only BuildLabel shows.
std::string MajorMinor(const Product& product) {
  return std::to_string(product.major) + "." + std::to_string(product.minor);
}
}  // namespace

std::string VersionLabel(const Product& product) { return "Version " + MajorMinor(product); }
std::string BuildLabel(const Product& product) { return "Build " + std::to_string(product.revision); }
std::string WindowCaption(const Product& product) { return "Tessary v" + MajorMinor(product); }

}  // namespace tessary
