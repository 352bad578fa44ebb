# Sourced by the scripts that put a real ser2net in front of the simulator.
# shellcheck shell=bash

ser2net_program=/usr/sbin/ser2net

# The inodes of the sockets listening on TCP port $1, from the kernel's
# tables. Never found by connecting: ser2net opens its device for each
# connection, and when one closes it sets the device back to its own line
# settings, over a client's that has set them meanwhile.
listening_inodes() {
  awk -v port="$(printf '%04X' "$1")" '
    FNR > 1 { split($2, local, ":"); if (local[2] == port && $4 == "0A") print $10 }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Whether something listens on TCP port $1.
listening() { [ -n "$(listening_inodes "$1")" ]; }

# Whether process $1 itself listens on TCP port $2 (not another program that
# took the port meanwhile).
listening_as() {
  local inode file
  for inode in $(listening_inodes "$2"); do
    for file in "/proc/$1/fd/"*; do
      [ "$(readlink "$file" 2>/dev/null)" = "socket:[$inode]" ] && return 0
    done
  done
  return 1
}

# Prints a loopback port nothing listens on now; nothing when none is found.
free_loopback_port() {
  local candidate
  for _ in $(seq 20); do
    candidate=$((20000 + RANDOM % 40000))
    listening "$candidate" || { echo "$candidate"; return; }
  done
}

# Empty when the simulator's log $1 holds exactly the three frames of the
# default settings write, each on a line set to the controller's (9600
# baud, 1 stop bit, no flow control); otherwise what differed.
default_write_fault() {
  local rx expected="00 7F 01 4B 50 D2 66 D8
00 7E 0A 01 00 00 09 7A
01 04 00 00 00 00 0A F0"
  rx=$(grep '"dir":"rx"' "$1" | sed 's/.*"hex":"\([^"]*\)".*/\1/')
  if [ "$rx" != "$expected" ]; then
    echo "not the default write's three frames: $(cat "$1")"
  elif grep '"dir":"rx"' "$1" | grep -qv '"baud":9600,"stop_bits":1,"rtscts":false,"ixon":false'; then
    echo "a frame came on a line not set to the controller's: $(cat "$1")"
  fi
}

# Starts ser2net with a Telnet/RFC 2217 accepter on loopback port $3 in
# front of device $1, opened at $2 (as "1200n82"), its files in folder $4;
# sets ser2net_pid. Returns non-zero, having said why, when it does not
# listen within 5 s.
start_ser2net() {
  local device=$1 line=$2 port=$3 folder=$4
  printf '%%YAML 1.1\n---\nconnection: &telnet\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n  connector: serialdev,%s,%s,local\n' \
    "$port" "$device" "$line" >"$folder/ser2net.yaml"
  "$ser2net_program" -n -u -c "$folder/ser2net.yaml" -P "$folder/ser2net.pid" 2>"$folder/ser2net.err" &
  ser2net_pid=$!
  for _ in $(seq 50); do listening_as "$ser2net_pid" "$port" && return 0; sleep 0.1; done
  echo "ser2net did not listen on port $port within 5 s: $(cat "$folder/ser2net.err")" >&2
  return 1
}
