#pragma once
// What a synthetic recorder movie should hold, and what was written into it.

#include <QDateTime>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace tvx::fixture {

enum class DriveKind {
    City,    // turns, speeding up, braking, a stop at lights
    Highway, // fast, gentle curves
    Parked,  // standing still
    Incident, // along a town street, a hard brake to a stop, then a knock from behind
    Harsh,   // a hard brake and a sharp turn among calm driving
};

enum class Region {
    Tokyo,  // outside every offset region
    China,  // Shanghai, inside the mainland offset region
    Taiwan, // Taipei
};

struct FixtureOptions {
    int durationSeconds = 10;
    int fps = 10;
    QSize frameSize{320, 180};
    DriveKind drive = DriveKind::City;
    Region region = Region::Tokyo;
    bool failingRecords = false; // damaged check bytes in some records
    bool shuffle = false;        // MOV: shuffled blocks with repeated older records
    int startSequence = 0;       // sequence counter of the first fix
    bool farFirstFix = false;    // the first fix lies 8 degrees north of the drive
    bool noFix = false;          // every record says the receiver had no fix
    bool noTelemetry = false;    // a plain movie
    bool chanceRecords = false;  // a plain movie whose data holds two records that pass
                                 // their check by chance (seconds 1 and 3, AVI sound
                                 // chunks 5 and 15)
    QDateTime startTime = QDateTime(QDate(2026, 5, 17), QTime(9, 30, 0), Qt::UTC);
    int sampleRate = 8000; // must be a multiple of 5 for AVI
    int channels = 1;
    bool littleEndianSound = false; // MOV: 'sowt' instead of 'twos'
    int jpegQuality = 75;
    // Where in the simulated drive the clip begins: the clips of one drive on a card
    // continue each other's route.
    int driveOffsetSeconds = 0;
};

// One fix as it was stored. Fix i belongs to movie time 1 + i / 5 seconds: the player
// shows telemetry group s - 1 during whole second s, so that is the moment it stands for.
struct WrittenFix {
    uint8_t sequenceNumber = 0;
    bool valid = false; // fix flag set
    int32_t latitudeE7 = 0;
    int32_t longitudeE7 = 0;
    uint16_t speedCmPerSecond = 0;
    uint16_t courseHundredths = 0;
    QDateTime time;                   // UTC, whole seconds, as in the date and time words
    bool damaged = false;             // its record fails the check where the reader looks first
    std::array<uint8_t, 52> stored{}; // the record as stored (scrambled, check bytes set)

    double latitude() const { return latitudeE7 / 1e7; }
    double longitude() const { return longitudeE7 / 1e7; }
    double speedKnots() const { return speedCmPerSecond * 0.019438444924422843; }
    double course() const { return courseHundredths * 0.01; }
};

// One G-sensor sample as stored (counts of 1/64 g), and its value in g.
struct WrittenSample {
    std::array<uint32_t, 3> counts{};
    std::array<double, 3> g{};
};

struct WrittenMovie {
    QString path;
    std::vector<WrittenFix> fixes;        // empty for a plain movie
    std::vector<WrittenSample> gsensor;   // MOV only
    std::vector<qint64> telemetryOffsets; // file positions: MOV blocks, AVI records
    qint64 bytes = 0;
    int frames = 0;
    int seconds = 0;
};

} // namespace tvx::fixture
