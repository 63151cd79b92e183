#pragma once
// Version and addresses of the product, set by the build.

#include <string>

namespace tessary {

struct Product {
  int major;
  int minor;
  int revision;
  const char* webPage;
  const char* mailAddress;  // a "mailto:" target
  const char* homePage;
};

const Product& ThisProduct();

std::string VersionLabel(const Product& product);   // "Version 1.1"
std::string BuildLabel(const Product& product);     // "Build 2"
std::string WindowCaption(const Product& product);  // "Tessary v1.1"

}  // namespace tessary
