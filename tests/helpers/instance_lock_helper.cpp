// Claims a data folder's single-instance lock as a second process would.
//   instance_lock_helper <folder>        prints "owner" or "refused" and ends
//   instance_lock_helper <folder> hold   when owner, keeps the claim until its
//                                        standard input closes or gives a line
//   instance_lock_helper --exit          ends at once (a process id that ends)
#include "core/data/instance_lock.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    if (std::strcmp(argv[1], "--exit") == 0) return 0;
    const auto lock = InstanceLock::acquire(QString::fromLocal8Bit(argv[1]));
    std::cout << (lock ? "owner" : "refused") << std::endl;
    if (lock && argc > 2 && std::strcmp(argv[2], "hold") == 0) {
        std::string line;
        std::getline(std::cin, line);
    }
    return lock ? 0 : 3;
}
