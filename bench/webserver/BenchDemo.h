#pragma once
// The server options of a bench: a demo without photos made in a fresh temporary folder named
// `name`, on a SQLite file there or on the empty PostgreSQL database `postgres` when given.
#include "webserver/DemoLoader.h"
#include "webserver/Server.h"

#include <filesystem>
#include <string>

inline webserver::ServerOptions benchDemo(const std::string& name, const std::string& postgres) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    webserver::demo::DemoOptions demo;
    demo.dbPath = postgres.empty() ? (dir / "demo.sqlite").string() : postgres;
    demo.photosDir = (dir / "photos").string();
    demo.photos = false;
    webserver::demo::createDemo(demo);
    webserver::ServerOptions options;
    options.dbPath = demo.dbPath;
    options.photosDir = demo.photosDir;
    return options;
}
