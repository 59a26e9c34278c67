/*
 * Builds the addresses of the search service. SearchRequestUrl appends the fields of the request's
 * kind to the base address and passes every user text through EncodeQueryText. The projection and
 * the session key are added last, each only when set.
 */
#include "webmap/web/search_request.h"

#include "platform/number_format.h"

namespace pv {
namespace {

// Sent as the aom field of every request.
constexpr int kAddressObjectMask = 155;

bool Unreserved(unsigned char c) {
  // ',' is left as it is, so a "lon,lat" point query goes out without escapes.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == ',';
}

}  // namespace

std::string EncodeQueryText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (Unreserved(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      // High half of the byte first, then the low half: byte 0xC3 gives "%C3" and a space gives
      // "%20".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

std::string SearchRequestUrl(const TSearchService& service, const TSearchRequest& request) {
  // The fields that follow start with '?' and are appended straight to the base address.
  std::string url = service.baseAddress;
  const std::string aom = "&aom=" + std::to_string(kAddressObjectMask);
  if (request.kind == TSearchKind::Route) {
    url += "?api=1.01&service=route&rom=5" + aom + "&from=" + EncodeQueryText(request.from) +
           "&to=" + EncodeQueryText(request.to);
  } else {
    url += "?api=1.03&service=geocode&q=" + EncodeQueryText(request.query) + aom;
    // A point search asks for a single result and sends no place.
    if (request.kind == TSearchKind::AddressAt)
      url += "&limit=1";
    else if (!request.place.empty())
      url += "&place=" + EncodeQueryText(request.place);
  }
  // srid and skey come after the fields of every kind.
  if (!service.epsg.empty()) url += "&srid=" + EncodeQueryText(service.epsg);
  if (!service.sessionKey.empty()) url += "&skey=" + EncodeQueryText(service.sessionKey);
  return url;
}

std::string PointQuery(double longitude, double latitude) {
  // Both numbers use '.' as the decimal separator, whatever the locale.
  return platform::FloatToStr(longitude, '.') + ',' + platform::FloatToStr(latitude, '.');
}

}  // namespace pv
