#!/usr/bin/env bash
# Test certificates for the local servers (never for anything but loopback tests).
#   make-cert.sh ca   OUT_DIR                       -> OUT_DIR/ca.key, OUT_DIR/ca.pem
#   make-cert.sh sign CA_DIR OUT_DIR NAME SAN...    -> OUT_DIR/NAME.key, OUT_DIR/NAME.pem signed by CA_DIR's CA
# SAN entries are openssl names such as DNS:localhost or IP:127.0.0.1; the first DNS entry (or NAME)
# becomes the common name.
set -euo pipefail
mode=$1; shift
case "$mode" in
  ca)
    out=$1
    mkdir -p "$out"
    openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
      -keyout "$out/ca.key" -out "$out/ca.pem" -subj "/CN=Zelvaro Test CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    chmod 600 "$out/ca.key"
    ;;
  sign)
    ca=$1 out=$2 name=$3; shift 3
    mkdir -p "$out"
    san=$(IFS=,; echo "$*")
    cn=$name
    for entry in "$@"; do
      case "$entry" in DNS:*) cn=${entry#DNS:}; break ;; esac
    done
    ext=$(mktemp)
    trap 'rm -f "$ext" "$out/$name.csr"' EXIT
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' "$san" >"$ext"
    openssl req -newkey rsa:2048 -nodes -sha256 -keyout "$out/$name.key" -out "$out/$name.csr" \
      -subj "/CN=$cn" 2>/dev/null
    openssl x509 -req -sha256 -days 3650 -in "$out/$name.csr" -CA "$ca/ca.pem" -CAkey "$ca/ca.key" \
      -set_serial "0x$(openssl rand -hex 16)" -extfile "$ext" -out "$out/$name.pem" 2>/dev/null
    chmod 600 "$out/$name.key"
    ;;
  *) echo "usage: $0 ca OUT_DIR | sign CA_DIR OUT_DIR NAME SAN..." >&2; exit 2 ;;
esac
