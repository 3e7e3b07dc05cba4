#include "convert/mail/PreparedMail.h"

#include <map>
#include <tuple>
#include <variant>

#include "common/Error.h"
#include "convert/mail/ImageSource.h"
#include "convert/mail/InlineStyle.h"
#include "input/PictureExtension.h"
#include "input/PictureFormats.h"
#include "input/PictureLoader.h"
#include "input/CutShortRows.h"

namespace corvalen::convert {

namespace {

// A data: URI named in the report by its kind and size, not its text.
std::string reportedSource(const std::string& src)
{
    if (std::holds_alternative<DataSource>(imageSource(src))) {
        const std::size_t end = std::min(src.find_first_of(";,"), src.size());
        return src.substr(0, end) + " (" + std::to_string(src.size()) + " characters)";
    }
    return src;
}

struct Decoded {
    Raster raster;
    std::optional<int> wholeRowsOfCut;
};

// The picture's bytes and their kind, or why there is none to convert.
std::variant<std::pair<std::vector<std::uint8_t>, PictureKind>, std::string> pictureBytes(const ImageSource& source,
                                                                                          const MailFiles* files)
{
    std::vector<std::uint8_t> bytes;
    PictureKind kind = PictureKind::none;
    if (const auto* local = std::get_if<LocalSource>(&source)) {
        std::optional<std::vector<std::uint8_t>> read;
        try {
            read = files ? files->read(local->path) : std::nullopt;
        } catch (const Error& error) {
            return std::string("cannot be read: ") + error.what();
        }
        if (!read)
            return std::string("no such file");
        bytes = std::move(*read);
        kind = pictureKindFor(pictureExtension(local->path));
    } else {
        bytes = std::get<DataSource>(source).bytes;
    }
    if (kind == PictureKind::none)
        kind = pictureKindOf(bytes);
    if (kind == PictureKind::none)
        return std::string("not a picture the programs read");
    return std::pair{std::move(bytes), kind};
}

// Why a picture is not worth converting before it is read: hidden, or
// shown at a pixel or less (a tracking pixel).
std::string hiddenReason(const TemplateImage& image, const StyleDeclarations& style)
{
    const auto display = propertyValue(style, "display");
    if (display && *display == "none")
        return "hidden (display:none)";
    if (const auto stated = statedSize(image, style); stated && stated->width <= 1 && stated->height <= 1)
        return "a tracking pixel (shown " + std::to_string(stated->width) + " x " + std::to_string(stated->height) + ")";
    return {};
}

TableOptions tableFor(const MailRequest& request, const TemplateImage& image, int scale)
{
    return TableOptions::checked(request.table.layout(), scale, image.attribute("alt").value_or(""))
        .withDarkGuard(request.table.darkGuard());
}

class Preparation {
public:
    explicit Preparation(const MailRequest& request) : request_(request) {}

    PreparedMail run()
    {
        mail_.images = templateImages(request_.html);
        for (std::size_t i = 0; i < mail_.images.size(); ++i)
            prepare(i);
        return std::move(mail_);
    }

private:
    void prepare(std::size_t index)
    {
        const TemplateImage& image = mail_.images[index];
        const std::string src = image.attribute("src").value_or("");
        const StyleDeclarations style = parseInlineStyle(image.attribute("style").value_or(""));
        MailPicture picture;
        picture.source = reportedSource(src);
        picture.leftAlone = reasonBeforeReading(src, image, style);
        mail_.placements.push_back(placementOf(image, style));
        mail_.tables.push_back(TableOptions(request_.table.layout()));
        if (picture.leftAlone.empty())
            convertOne(index, src, image, style, picture);
        mail_.pictures.push_back(std::move(picture));
    }

    // A tracking pixel is told as one wherever it comes from.
    std::string reasonBeforeReading(const std::string& src, const TemplateImage& image, const StyleDeclarations& style)
    {
        if (std::string hidden = hiddenReason(image, style); !hidden.empty())
            return hidden;
        const ImageSource source = imageSource(src);
        if (const auto* other = std::get_if<OtherSource>(&source))
            return other->reason;
        return {};
    }

    void convertOne(std::size_t index, const std::string& src, const TemplateImage& image,
                    const StyleDeclarations& style, MailPicture& picture)
    {
        const Decoded* decoded = decode(src, picture);
        if (!decoded)
            return;
        picture.shown = shownSize(image, style, decoded->raster.width(), decoded->raster.height());
        if (picture.shown.width * static_cast<long long>(picture.shown.height) <= 1) {
            picture.leftAlone = "a tracking pixel (shown " + std::to_string(picture.shown.width) + " x " +
                                std::to_string(picture.shown.height) + ")";
            return;
        }
        const auto key = std::tuple{src, picture.shown.width, picture.shown.height};
        const auto found = rasterOf_.find(key);
        if (found != rasterOf_.end()) {
            MailRaster& raster = mail_.rasters[found->second];
            picture.sameAs = raster.images.front();
            raster.images.push_back(index);
            mail_.tables.back() = tableFor(request_, image, raster.shown.scale);
            return;
        }
        MailRaster raster{atShownSize(decoded->raster, picture.shown), {index}, decoded->wholeRowsOfCut,
                          decoded->raster.height()};
        mail_.tables.back() = tableFor(request_, image, raster.shown.scale);
        rasterOf_.emplace(key, mail_.rasters.size());
        mail_.rasters.push_back(std::move(raster));
    }

    // The picture decoded, once for the sizes it is shown at in a row; nothing, with
    // the reason in the picture's report, when it cannot be.
    const Decoded* decode(const std::string& src, MailPicture& picture)
    {
        if (const auto found = decoded_.find(src); found != decoded_.end())
            return &found->second;
        auto bytes = pictureBytes(imageSource(src), request_.files);
        if (auto* reason = std::get_if<std::string>(&bytes)) {
            picture.leftAlone = *reason;
            return nullptr;
        }
        auto& [data, kind] = std::get<0>(bytes);
        Decoded decoded;
        CutShortRows watch;
        try {
            decodePictureBytes(decoded.raster, data, kind, {std::nullopt, request_.maxPixels}, &watch);
        } catch (const Error& error) {
            if (error.kind() == ErrorKind::outOfMemory)
                throw;
            picture.leftAlone = error.what();
            return nullptr;
        }
        decoded.wholeRowsOfCut = watch.wholeRows();
        decoded_.clear(); // one picture's raster at a time besides those shown
        return &decoded_.emplace(src, std::move(decoded)).first->second;
    }

    const MailRequest& request_;
    PreparedMail mail_;
    std::map<std::string, Decoded> decoded_;
    std::map<std::tuple<std::string, int, int>, std::size_t> rasterOf_;
};

} // namespace

PreparedMail prepareMail(const MailRequest& request)
{
    return Preparation(request).run();
}

} // namespace corvalen::convert
