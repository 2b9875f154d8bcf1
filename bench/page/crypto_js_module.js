// The page's modules import crypto-js by name; the memory page maps that name
// here, to the library its classic script has already loaded.
export default globalThis.CryptoJS
