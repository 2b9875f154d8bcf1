import { createHash, randomBytes } from 'node:crypto'
import { describe, expect, it } from 'vitest'
import { fingerprintOf } from '../src/fingerprint.js'

const bufferOf = (bytes) => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)
const text = (s) => bufferOf(new TextEncoder().encode(s))

describe('fingerprint of a buffer', () => {
  it.each([
    ['empty', new ArrayBuffer(0), '0xe3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
    ['"abc"', text('abc'), '0xba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
    [
      'two blocks',
      text('abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq'),
      '0x248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1',
    ],
  ])('%s', (_, buffer, expected) => {
    expect(fingerprintOf(buffer)).toBe(expected)
  })

  // Lengths around the 4-byte word and 64-byte block edges, and bytes with
  // the high bit set, are where a byte-to-word conversion goes wrong.
  it.each([1, 3, 5, 55, 56, 63, 64, 65, 1000003])('agrees with an independent digest for %i random bytes', (length) => {
    const bytes = randomBytes(length)
    const expected = '0x' + createHash('sha256').update(bytes).digest('hex')
    expect(fingerprintOf(bufferOf(bytes))).toBe(expected)
  })
})
