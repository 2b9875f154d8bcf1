import CryptoJS from 'crypto-js'

// "0x" and the lower-case hex SHA-256 of the buffer's bytes. The library's
// typed-array support lets WordArray.create take the ArrayBuffer as it is.
export function fingerprintOf(arrayBuffer) {
  const words = CryptoJS.lib.WordArray.create(arrayBuffer)
  return '0x' + CryptoJS.SHA256(words).toString()
}
