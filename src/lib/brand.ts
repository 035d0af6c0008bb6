export const PRODUCT_NAME = 'Kelvo'
export const PRODUCT_TAGLINE = 'Live TV, movies & series'
