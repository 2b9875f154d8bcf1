import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'

// The shell embeds dist/ and serves it under fixed keys, so the build must
// produce exactly these names and nothing else: one script module, one style
// sheet, and the files of public/.
const scriptFile = 'assets/index-dzghX_2t.js'
const styleFile = 'assets/index-Dyit8re2.css'

export default defineConfig({
  plugins: [vue()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    cssCodeSplit: false,
    // Every imported asset (the icons) travels inside the script as a data URI.
    assetsInlineLimit: () => true,
    rollupOptions: {
      output: {
        inlineDynamicImports: true,
        entryFileNames: scriptFile,
        assetFileNames: (asset) => {
          const names = asset.names ?? []
          if (names.some((name) => name.endsWith('.css'))) return styleFile
          return 'assets/[name]-[hash][extname]'
        },
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['tests/**/*.test.js'],
  },
})
