#!/usr/bin/env bash
# package_test.sh cli CLIENT SERVER VERSION
#   --help and --version of both programs: texts and exit codes; the client without a display.
# package_test.sh contents BUILD VERSION PREFIX
#   The two packages made by CPack from BUILD, configured with the install prefix PREFIX: every file
#   in Debian's places (/usr, /etc/garvex), whatever PREFIX is, and none naming PREFIX.
# package_test.sh install BUILD SOURCE VERSION
#   The two packages made by CPack from BUILD, installed with apt-get on a fresh Debian 12 root
#   (debootstrap, cached under $GARVEX_ROOT_CACHE), both programs started from their installed
#   paths (the client offscreen against the installed server with the demo), then purged: nothing
#   of ours may stay outside /var/lib and /etc.
set -euo pipefail

fail() { echo "ÉCHEC : $*" >&2; exit 1; }
expect_exit() { # CODE COMMAND... : runs it, output in $out
  local code=$1; shift
  set +e; out=$("$@" 2>&1); local got=$?; set -e
  [[ $got == "$code" ]] || fail "$* : code de sortie $got au lieu de $code ; sortie : $out"
}

check_command_lines() { # RUN CLIENT SERVER VERSION, RUN: a prefix that runs a program
  local run=$1 client=$2 server=$3 version=$4
  expect_exit 0 $run "$client" --version
  [[ $out == "garvex $version" ]] || fail "garvex --version : « $out »"
  expect_exit 0 $run "$client" --help
  [[ $out == *"Usage : garvex"* && $out == *"--actualize"* && $out == *"--version"* ]] || fail "garvex --help : $out"
  expect_exit 2 $run "$client" --inconnue
  [[ $out == *"option inconnue : --inconnue"* ]] || fail "garvex --inconnue : $out"
  expect_exit 1 $run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$client"
  [[ $out == *"aucun écran disponible"* ]] || fail "garvex sans écran : $out"
  expect_exit 0 $run "$server" --version
  [[ $out == "garvex-webserver $version" ]] || fail "garvex-webserver --version : « $out »"
  expect_exit 0 $run "$server" --help
  [[ $out == *"--db"* ]] || fail "garvex-webserver --help : $out"
}

make_packages() { # BUILD VERSION: the two packages of BUILD in $work/debs, as $client_deb and $server_deb
  (cd "$work" && cpack -G DEB --config "$1/CPackConfig.cmake" -B "$work/debs" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
  client_deb=$work/debs/garvex_${2}_amd64.deb
  server_deb=$work/debs/garvex-webserver_${2}_amd64.deb
  [[ -f $client_deb && -f $server_deb ]] || fail "paquets absents : $(ls "$work/debs")"
}

check_contents() { # PREFIX: each package's files in Debian's places, none of them naming PREFIX
  local prefix=$1 deb path
  for deb in "$client_deb" "$server_deb"; do
    while read -r path; do
      case $path in
        */) ;;
        ./usr/local/*) fail "$(basename "$deb") : $path sous /usr/local" ;;
        ./usr/bin/* | ./usr/share/* | ./usr/lib/systemd/system/* | ./etc/garvex/*) ;;
        *) fail "$(basename "$deb") : $path hors des dossiers de Debian" ;;
      esac
    done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
    rm -rf "$work/unpacked" && dpkg-deb -x "$deb" "$work/unpacked"
    # Under /usr the prefix is Debian's own, named rightly by the service's unit. The READMEs
    # speak of prefixes to their reader: no program reads a path from them.
    if [[ $prefix != /usr && $prefix != /usr/ ]]; then
      ! grep -rlaF --exclude-dir=doc -- "$prefix" "$work/unpacked/" ||
        fail "$(basename "$deb") : fichiers qui nomment $prefix"
    fi
  done
}

mode=${1:-}
case $mode in
  cli)
    check_command_lines "" "$2" "$3" "$4"
    echo "lignes de commande : correctes"
    exit 0
    ;;
  contents | install) ;;
  *) echo "usage : $0 cli CLIENT SERVER VERSION | contents BUILD VERSION PREFIX | install BUILD SOURCE VERSION" >&2
     exit 2 ;;
esac

work=$(mktemp -d /tmp/garvex-package.XXXXXX)
if [[ $mode == contents ]]; then
  trap 'rm -rf "$work"' EXIT
  make_packages "$2" "$3"
  check_contents "$4"
  echo "paquets : fichiers sous /usr et /etc/garvex, aucun ne nomme le préfixe $4"
  exit 0
fi

BUILD=$2 SOURCE=$3 VERSION=$4
((EUID == 0)) || { echo "ignoré : il faut être root pour fabriquer une racine Debian" >&2; exit 77; }
for tool in debootstrap dpkg-shlibdeps desktop-file-validate; do
  command -v "$tool" >/dev/null || fail "$tool manque (./run test l'installe)"
done

root=$work/root
mounted=()
# The processes whose root is the test's Debian root, whoever their parent now is.
processes_in_root() {
  local proc
  for proc in /proc/[0-9]*; do
    [[ $(readlink "$proc/root" 2>/dev/null) == "$root" ]] && echo "${proc#/proc/}"
  done
  return 0
}
cleanup() {
  local m pids
  pids=$(processes_in_root)
  [[ -n $pids ]] && kill -9 $pids 2>/dev/null
  for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
in_root() { chroot "$root" "$@"; }

# The packages, from the build as it stands.
make_packages "$BUILD" "$VERSION"
desktop-file-validate "$SOURCE/packaging/garvex.desktop" || fail "entrée de bureau refusée"
for deb in "$client_deb" "$server_deb"; do
  echo "$(basename "$deb") : $(dpkg-deb -f "$deb" Depends)"
done

# A fresh Debian 12 root: made once per machine, then unpacked from the cache.
cache=${GARVEX_ROOT_CACHE:-/var/cache/garvex-tests}
tarball=$cache/bookworm-minbase.tar
if [[ ! -f $tarball ]]; then
  mkdir -p "$cache" "$work/make"
  if ! debootstrap --variant=minbase bookworm "$work/make" http://deb.debian.org/debian >"$work/debootstrap.log" 2>&1; then
    tail -5 "$work/debootstrap.log" >&2
    echo "ignoré : debootstrap n'a pas pu fabriquer la racine (miroir Debian injoignable ?)" >&2
    exit 77
  fi
  tar -C "$work/make" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf "$work/make"
fi
mkdir -p "$root"
tar -C "$root" -xf "$tarball"
for m in proc sys dev dev/pts; do
  mount --bind "/$m" "$root/$m"
  mounted=("$root/$m" "${mounted[@]}")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# Nothing started by a package in this root may start on the machine.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"

cp "$client_deb" "$server_deb" "$root/tmp/"
in_root apt-get update -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get update"; }
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq --no-install-recommends \
  "/tmp/$(basename "$client_deb")" "/tmp/$(basename "$server_deb")" >>"$work/apt.log" 2>&1 ||
  { tail -30 "$work/apt.log" >&2; fail "apt-get install des paquets"; }
rm -f "$root/tmp/"*.deb
echo "paquets installés"

# What the packages put in place.
for f in /usr/bin/garvex /usr/bin/garvex-webserver /usr/share/applications/garvex.desktop \
  /usr/share/icons/hicolor/scalable/apps/garvex.svg /lib/systemd/system/garvex-webserver.service \
  /etc/garvex/garvex-webserver.conf; do
  [[ -e $root$f ]] || fail "$f absent après l'installation"
done
desktop-file-validate "$root/usr/share/applications/garvex.desktop" || fail "entrée de bureau installée refusée"
in_root getent passwd garvex >/dev/null || fail "utilisateur garvex absent"
[[ $(in_root stat -c %U /var/lib/garvex) == garvex ]] || fail "/var/lib/garvex n'appartient pas à garvex"
check_command_lines "chroot $root" /usr/bin/garvex /usr/bin/garvex-webserver "$VERSION"
echo "programmes installés : --help, --version, sans écran : corrects"

# The installed server, as its user, with the demo in /var/lib/garvex.
# chroot runs the program itself (no shell, no runuser in between): $! is the server.
chroot --userspec=garvex:garvex "$root" /usr/bin/garvex-webserver --db /var/lib/garvex/garvex.sqlite \
  --photos /var/lib/garvex/photos --init-demo --port 0 --demo-vehicles 10 --demo-customers 10 \
  >"$work/server.log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 300); do
  port=$(sed -n 's/^garvex-webserver: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log")
  [[ -n $port ]] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; fail "le serveur installé s'est arrêté"; }
  sleep 0.2
done
[[ -n $port ]] || fail "le serveur installé n'écoute pas"
grep -q "^garvex-webserver: base /var/lib/garvex/garvex.sqlite$" "$work/server.log" || fail "journal du serveur : $(cat "$work/server.log")"
base=http://127.0.0.1:$port/
[[ $(in_root stat -c %U /var/lib/garvex/garvex.sqlite) == garvex ]] || fail "base créée par un autre utilisateur"

# The installed client, offscreen, on the demo's first used vehicle; its trace says what it loaded.
home=/tmp/garvex-user
mkdir -p "$root$home/Garvex" "$root$home/temp"
printf '%s\r\n' '[Options]' "HttpRoot=$base" "BaseHRef=$base" 'idTVO=1001' 'OCXName=AxGarvex.ocx' \
  'URLImages='"${base}voimages/" 'idUser=1000001' 'UserConcession=MER' 'UserSite=#' 'idTypeVO=1' \
  'Trace=1' "TraceRepTemp=$home/temp" >"$root$home/Garvex/TAXGarvex.ini"
# As the server: chroot, then env, replace themselves with the client, so $! is the client (a shell
# function in between would be what $! names, and killing it would orphan the client).
chroot "$root" env APPDATA=$home TEMP=$home/temp QT_QPA_PLATFORM=offscreen /usr/bin/garvex \
  >"$work/client.log" 2>&1 &
client_pid=$!
loaded=
for _ in $(seq 150); do
  # The record's answer read and its first tab laid out.
  if grep -q "AxInfoVO?XMLC_OutputFormat=XML&idTVO=1001" "$root$home/temp/TAXGarvex.log" 2>/dev/null &&
    grep -q "p2 Ajout desc Onglet" "$root$home/temp/TAXGarvex.log"; then
    loaded=1
    break
  fi
  kill -0 "$client_pid" 2>/dev/null || { cat "$work/client.log" >&2; fail "le client installé s'est arrêté"; }
  sleep 0.2
done
[[ -n $loaded ]] || { tail -20 "$root$home/temp/TAXGarvex.log" >&2 2>/dev/null; fail "le client installé n'a pas chargé la fiche"; }
! grep -q "Exception" "$root$home/temp/TAXGarvex.log" || fail "le client installé a signalé : $(grep Exception "$root$home/temp/TAXGarvex.log")"
sleep 1
kill -0 "$client_pid" 2>/dev/null || fail "le client installé s'est arrêté après le chargement"
kill "$client_pid" "$server_pid"
wait "$client_pid" "$server_pid" 2>/dev/null || true
left=$(processes_in_root)
[[ -z $left ]] || fail "processus restés dans la racine après l'arrêt : $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)"
grep -q "^garvex-webserver: arrêté$" "$work/server.log" || fail "le serveur installé ne s'est pas arrêté proprement"
echo "serveur et client installés : démarrés, fiche 1001 chargée"

# Removed and purged: nothing of ours outside /var/lib and /etc, the records kept.
in_root dpkg -L garvex garvex-webserver | sort -u >"$work/package-files"
DEBIAN_FRONTEND=noninteractive in_root apt-get purge -y -qq garvex garvex-webserver >>"$work/apt.log" 2>&1 ||
  { tail -20 "$work/apt.log" >&2; fail "apt-get purge"; }
rm -rf "$root$home"
while read -r f; do
  [[ -f $root$f ]] || continue
  case $f in /var/lib/*|/etc/*) ;; *) fail "$f reste après la purge" ;; esac
done <"$work/package-files"
left=$(in_root find / -xdev -iname '*garvex*' -not -path '/var/lib/*' -not -path '/etc/*' -not -path '/tmp/*' \
  2>/dev/null || true)
[[ -z $left ]] || fail "fichiers laissés hors de /var/lib et /etc : $left"
[[ -f $root/var/lib/garvex/garvex.sqlite ]] || fail "la base de la concession a disparu avec le paquet"
in_root getent passwd garvex >/dev/null && fail "utilisateur garvex resté après la purge"
echo "paquets purgés : rien ne reste hors de /var/lib et /etc, la base est gardée"
