package com.zelvaro.zelvaromobile.jni.billing;

import java.util.ArrayList;

/** The store's offers as the library reads them: the field "objects". */
public final class BillingIAPObjectsVector {
    public ArrayList<BillingIAPObjectDescription> objects = new ArrayList<>();
}
