// One running game: a second start hands its caption to the first, which
// raises its window when the captions match, and then ends.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace platform {
class TSingleInstance;
}

namespace brikolo {

class TSingleInstance : public QObject {
  public:
    TSingleInstance(const QString& name, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // False when another instance runs; it has been told our caption.
    bool Claim(const QString& caption);
    // Called in the first instance with the caption a second one sent.
    std::function<void(const QString&)> OnSecondStart;

  private:
    platform::TSingleInstance* Lock_ = nullptr;
};

}  // namespace brikolo
